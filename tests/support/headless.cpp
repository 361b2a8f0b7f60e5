#include "support/headless.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/icu/icu_latin.h"
#include "platform/input_decoder.h"
#include "platform/machine.h"
#include "platform/runtime.h"
#include "platform/utf8.h"
#include "shell/program_state.h"
#include "support/files.h"

namespace headless {

using platform::ProgramExit;

namespace {

// Text of other scripts is romanised by ICU linked into the tests: the
// plugin the program loads from its own folder is not beside them.
const bool IcuLinkedIn = [] {
  cp437::InstallLatinTransliterator([](const char32_t* run, std::size_t size, std::u32string* latin) {
    *latin = platform::IcuToLatin(std::u32string_view(run, size));
  });
  return true;
}();

}  // namespace

Machine::Machine(bool withMouse) {
  shell::ResetProgramState();
  machine::SetMouseDriver(withMouse ? machine::MouseDriver::Installed : machine::MouseDriver::VectorToIret);
  platform::InstallDisplay(this);
  platform::InstallSound(this);
  platform::InstallClock(this);
  print::InstallPrinter(this);

  // The settings files of a machine are its own, under its folder.
  ::setenv("XDG_CONFIG_HOME", (dir_.Path() / ".config").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (dir_.Path() / ".state").c_str(), 1);

  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd)) oldCwd_ = cwd;
  if (::chdir(dir_.Name().c_str()) != 0) throw std::runtime_error("chdir failed");
}

Machine::~Machine() {
  platform::InstallDisplay(nullptr);
  platform::InstallSound(nullptr);
  platform::InstallClock(nullptr);
  print::InstallPrinter(nullptr);
  // Back to where the test started; if that folder is gone there is nothing
  // better to do than stay, and the temporary folder goes either way.
  std::error_code ec;
  if (!oldCwd_.empty()) std::filesystem::current_path(oldCwd_, ec);
}

Machine& Machine::Type(std::string_view text) {
  for (char c : text) script_.push_back(Step{{static_cast<std::uint8_t>(c)}});
  return *this;
}
Machine& Machine::Key(std::uint8_t code) {
  script_.push_back(Step{{code}});
  return *this;
}
Machine& Machine::Extended(std::uint8_t scan) {
  script_.push_back(Step{{0, scan}});
  return *this;
}
Machine& Machine::Keys(std::string_view text) {
  Step s;
  for (char c : text) s.Codes.push_back(static_cast<std::uint8_t>(c));
  script_.push_back(s);
  return *this;
}
Machine& Machine::Mouse(int dx, int dy) {
  Step s;
  s.HasMouse = true;
  s.Dx = dx;
  s.Dy = dy;
  script_.push_back(s);
  return *this;
}
Machine& Machine::Press(int buttons) {
  Step s;
  s.HasMouse = true;
  s.Buttons = buttons;
  script_.push_back(s);
  return *this;
}
Machine& Machine::Release() { return Press(0); }
Machine& Machine::Click(int button) {
  Step s;
  s.HasMouse = true;
  s.Buttons = button;
  s.SecondReport = true;
  script_.push_back(s);
  return *this;
}
Machine& Machine::PointAt(int col, int row) {
  Step s;
  s.HasMouse = true;
  // The terminal's decoder counts a cell as this many driver units.
  if (pointerPlaced_) {
    s.Dx = (col - 1 - pointerCol_) * platform::InputDecoder::UnitsPerCell;
    s.Dy = (row - 1 - pointerRow_) * platform::InputDecoder::UnitsPerCell;
  }
  pointerPlaced_ = true;
  pointerCol_ = col - 1;
  pointerRow_ = row - 1;
  s.HasPointer = true;
  s.PointerCol = pointerCol_;
  s.PointerRow = pointerRow_;
  script_.push_back(s);
  return *this;
}
Machine& Machine::Wheel(int notches) {
  for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) {
    Step s;
    s.HasMouse = true;
    s.Dy = (notches < 0 ? -1 : 1) * platform::InputDecoder::UnitsPerCell;
    s.HasPointer = pointerPlaced_;
    s.PointerCol = pointerCol_;
    s.PointerRow = pointerRow_;
    script_.push_back(s);
  }
  return *this;
}
Machine& Machine::Break() {
  Step s;
  s.IsBreak = true;
  script_.push_back(s);
  return *this;
}
Machine& Machine::TypeAhead(std::string_view text) {
  for (char c : text) machine::DeliverKey(static_cast<std::uint8_t>(c));
  return *this;
}
void Machine::ClearScript() { script_.clear(); }

void Machine::Deliver(const Step& s) {
  for (std::size_t i = 0; i < s.Codes.size(); ++i) {
    if (s.Codes[i] == 0 && i + 1 < s.Codes.size()) {
      machine::DeliverKey(0, s.Codes[i + 1]);
      ++i;
    } else {
      machine::DeliverKey(s.Codes[i]);
    }
  }
  if (s.HasMouse && s.HasPointer) {
    machine::DeliverMouse(s.Dx, s.Dy, s.Buttons, machine::Cell{s.PointerCol, s.PointerRow});
    if (s.SecondReport) machine::DeliverMouse(0, 0, 0);
  } else if (s.HasMouse) {
    machine::DeliverMouse(s.Dx, s.Dy, s.Buttons);
    if (s.SecondReport) machine::DeliverMouse(0, 0, 0);
  }
  if (s.IsBreak) machine::DeliverBreak();
}

Result Machine::Run(const std::function<void()>& body) {
  Result r;
  try {
    if (std::optional<ProgramExit> e = platform::RunToEnd(body)) {
      r.Code = e->Code;
      r.Message = e->Message;
      r.Kind = (e->Message.empty() && e->Code != platform::BreakExitCode) ? Outcome::Ended : Outcome::Stopped;
    }
  } catch (const InputExhausted&) {
    r.Kind = Outcome::InputExhausted;
  }
  EndJob();
  return r;
}

void Machine::Present() { ++presents_; }

void Machine::WaitInput(int) {
  if (script_.empty()) throw InputExhausted{};
  Step s = script_.front();
  script_.pop_front();
  Deliver(s);
}

void Machine::SetTone(int hz) { tones_.push_back({now_, hz}); }

std::vector<std::pair<int, std::int64_t>> Machine::Melody() const {
  std::vector<std::pair<int, std::int64_t>> out;
  for (std::size_t i = 0; i < tones_.size(); ++i) {
    std::int64_t end = i + 1 < tones_.size() ? tones_[i + 1].AtMs : now_;
    if (tones_[i].Hz == 0 || end == tones_[i].AtMs) continue;
    out.emplace_back(tones_[i].Hz, end - tones_[i].AtMs);
  }
  return out;
}

void Machine::SleepUntil(std::int64_t deadlineMs) {
  if (deadlineMs > now_) now_ = deadlineMs;
}

void Machine::Write(std::string_view bytes) {
  ++writes_;
  if (failAfter_ >= 0 && writes_ > failAfter_)
    platform::RunError(platform::IoErr::DeviceWriteFault, "on printer headless (device not ready)");
  if (!jobOpen_) {
    jobs_.emplace_back();
    jobOpen_ = true;
  }
  jobs_.back().append(bytes);
  printedBytes_ += bytes.size();
  if (writes_ == breakAt_) machine::DeliverBreak();
}

void Machine::EndJob() { jobOpen_ = false; }

void Machine::PrintLabel(const print::Label& label) {
  if (stocks_.empty() || stocks_.back().Stock != label.Stock) stocks_.push_back({label.Stock, printedBytes_});
  print::WriteRawLines(label, *this);
}

std::string Machine::Printed() const {
  std::string all;
  for (const auto& j : jobs_) all += j;
  return all;
}

std::uint8_t Machine::Char(int col, int row) const { return machine::CellChar(col - 1, row - 1); }
std::uint8_t Machine::Attr(int col, int row) const { return machine::CellAttr(col - 1, row - 1); }

std::string Machine::Text(int col, int row, int len) const {
  std::string s;
  for (int c = col; c < col + len && c <= 80; ++c) s.push_back(static_cast<char>(Char(c, row)));
  return s;
}

std::string Machine::RowText(int row) const {
  std::string r = Row(row);
  return r.substr(0, r.find_last_not_of(' ') + 1);
}

bool Machine::ScreenHas(std::string_view text) const {
  for (int row = 1; row <= 25; ++row)
    if (Row(row).find(text) != std::string::npos) return true;
  return false;
}

std::string Machine::Picture(int left, int top, int right, int bottom) const {
  std::string out;
  for (int row = top; row <= bottom; ++row) {
    if (row > top) out.push_back('\n');
    for (int col = left; col <= right; ++col) platform::AppendUtf8(cp437::ToUnicode(Char(col, row)), out);
  }
  return out;
}

int Machine::CursorCol() const { return machine::Cursor.Col + 1; }
int Machine::CursorRow() const { return machine::Cursor.Row + 1; }
bool Machine::CursorShown() const { return machine::CursorVisible(); }
bool Machine::CursorBlock() const { return machine::CursorIsBlock(); }

std::string Machine::ReadFile(std::string_view name) const { return support::ReadFile(dir_.Path() / name); }

void Machine::WriteFile(std::string_view name, std::string_view bytes) const {
  support::WriteFile(dir_.Path() / name, bytes);
}

bool Machine::FileExists(std::string_view name) const { return std::filesystem::exists(dir_.Path() / name); }

}  // namespace headless

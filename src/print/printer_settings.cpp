#include "print/printer_settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace print {
namespace fs = std::filesystem;

namespace {

// clang-format off
const std::vector<std::string> ConfigHeader = {
    "WrenLet Label's settings (see man 5 wrenlet): one \"key = value\" a line.",
    "The Printer menu of Set Up writes this file; lines it does not know stay.",
};
const std::vector<std::string> StateHeader = {
    "WrenLet Label's state between runs (see man 5 wrenlet): the cell where the",
    "next run on each sheet begins.  The program writes this file.",
};
// clang-format on

struct KindWord {
  Destination::Kind Kind;
  std::string_view Word;
};
constexpr KindWord KindWords[] = {
    {Destination::Kind::Cups, "cups:"},
    {Destination::Kind::PdfFile, "pdf:"},
    {Destination::Kind::RawFile, "file:"},
    {Destination::Kind::RawOutput, "output:"},
};

// "sheet[cups:office]", "next-cell[cups:office][Avery 5160]".
std::string Keyed(std::string_view setting, std::string_view key) {
  return std::string(setting) + "[" + Escape(key) + "]";
}
std::string Keyed(std::string_view setting, std::string_view key, std::string_view sheet) {
  return Keyed(setting, key) + "[" + Escape(sheet) + "]";
}

fs::path In(const fs::path& folder, const char* name) { return folder.empty() ? fs::path() : folder / name; }

}  // namespace

std::string DestinationKey(const Destination& d) {
  std::string name = d.Name;
  if (d.Is == Destination::Kind::PdfFile && !name.empty()) name = fs::absolute(name).lexically_normal().string();
  for (const KindWord& k : KindWords)
    if (k.Kind == d.Is) return std::string(k.Word) + name;
  return name;
}

std::optional<Destination> DestinationOfKey(std::string_view key) {
  for (const KindWord& k : KindWords) {
    if (!key.starts_with(k.Word)) continue;
    Destination d;
    d.Is = k.Kind;
    d.Name = std::string(key.substr(k.Word.size()));
    if (d.Is != Destination::Kind::Cups && d.Name.empty()) return std::nullopt;
    return d;
  }
  return std::nullopt;
}

std::optional<double> ParseOffset(std::string_view text) {
  const std::string s(text);
  if (s.empty() || s.size() > 12) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  const double tenths = std::round(v * 10) / 10;
  if (std::fabs(tenths) > MaxOffset) return std::nullopt;
  return tenths == 0 ? 0.0 : tenths;
}

std::string OffsetText(double mm) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", mm == 0 ? 0.0 : mm);
  return text;
}

PrinterSettings::PrinterSettings()
    : PrinterSettings(In(ConfigFolder(), SettingsFileName), In(StateFolder(), StateFileName)) {}

PrinterSettings::PrinterSettings(fs::path config, fs::path state)
    : config_(std::move(config), ConfigHeader), state_(std::move(state), StateHeader) {}

bool PrinterSettings::Load(std::string* why) {
  std::string stateWhy;
  const bool config = config_.Load(why);
  const bool state = state_.Load(&stateWhy);
  if (config && !state) *why = stateWhy;
  return config && state;
}

std::optional<Destination> PrinterSettings::ChosenDestination() const {
  const std::optional<std::string> key = config_.Get("destination");
  if (!key) return std::nullopt;
  return DestinationOfKey(Unescape(*key));
}

std::string PrinterSettings::Sheet(std::string_view key) const {
  return Unescape(config_.Get(Keyed("sheet", key)).value_or(""));
}

PageOffset PrinterSettings::Offset(std::string_view key) const {
  const auto read = [&](const char* setting) {
    const std::optional<std::string> text = config_.Get(Keyed(setting, key));
    return text ? ParseOffset(*text).value_or(0) : 0.0;
  };
  return {read("offset-across"), read("offset-down")};
}

int PrinterSettings::NextCell(std::string_view key, std::string_view sheet) const {
  const std::optional<std::string> text = state_.Get(Keyed("next-cell", key, sheet));
  if (!text || text->empty() || text->size() > 5) return 1;
  char* end = nullptr;
  const long n = std::strtol(text->c_str(), &end, 10);
  return *end == '\0' && n >= 1 ? static_cast<int>(n) : 1;
}

std::string PrinterSettings::AddressLayout() const { return Unescape(config_.Get("layout").value_or("")); }

template <typename Change>
bool PrinterSettings::Update(SettingsFile& file, Change change, std::string* why) {
  // The change holds for this run whatever becomes of the file.
  change(file);
  SettingsFile now = file;
  // A file that cannot be read is not written over: what it holds would be
  // lost.
  if (!now.Load(why)) return false;
  change(now);
  if (!now.Save(why)) return false;
  file = std::move(now);
  return true;
}

bool PrinterSettings::ChooseDestination(const Destination& d, std::string* why) {
  return Update(
      config_, [&](SettingsFile& f) { f.Set("destination", Escape(DestinationKey(d))); }, why);
}

bool PrinterSettings::SetSheet(std::string_view key, std::string_view sheet, std::string* why) {
  return Update(
      config_,
      [&](SettingsFile& f) {
        if (sheet.empty()) f.Erase(Keyed("sheet", key));
        else f.Set(Keyed("sheet", key), Escape(sheet));
      },
      why);
}

bool PrinterSettings::SetOffset(std::string_view key, PageOffset offset, std::string* why) {
  return Update(
      config_,
      [&](SettingsFile& f) {
        f.Set(Keyed("offset-across", key), OffsetText(offset.Across));
        f.Set(Keyed("offset-down", key), OffsetText(offset.Down));
      },
      why);
}

bool PrinterSettings::SetNextCell(std::string_view key, std::string_view sheet, int cell, std::string* why) {
  return Update(
      state_, [&](SettingsFile& f) { f.Set(Keyed("next-cell", key, sheet), std::to_string(cell)); }, why);
}

bool PrinterSettings::SetAddressLayout(std::string_view name, std::string* why) {
  return Update(
      config_, [&](SettingsFile& f) { f.Set("layout", Escape(name)); }, why);
}

void PrinterSettings::AddTo(Destination& d) const {
  const std::string key = DestinationKey(d);
  if (d.Layout.Sheet.empty()) d.Layout.Sheet = Sheet(key);
  d.Layout.Offset = Offset(key);
}

}  // namespace print

// The headless machine for tests: the test scripts keys, mouse reports and
// the break key, runs a piece of the program, and reads back video memory,
// the cursor, the speaker's timeline, the printer's bytes and the files of a
// private working directory.
//
// Input is delivered one scripted step each time the program waits, so a
// whole flow is one script.  When the program waits and the script is empty,
// the run ends with Outcome::InputExhausted instead of hanging.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.h"
#include "print/byte_out.h"
#include "print/printer.h"
#include "support/temp_dir.h"

namespace headless {

enum class Outcome {
  Returned,        // the body returned
  Ended,           // EndProgram: exit code in Code
  Stopped,         // run-time error stop or break key: Code and Message
  InputExhausted,  // the program waited with nothing left in the script
};

struct Result {
  Outcome Kind = Outcome::Returned;
  int Code = 0;
  std::string Message;
  bool operator==(Outcome k) const { return Kind == k; }
};

struct Tone {
  std::int64_t AtMs;
  int Hz;  // 0 = silence
};

constexpr int Left = 1, Right = 2;  // mouse button bits

class Machine : public platform::Display,
                public platform::SoundDevice,
                public platform::Clock,
                public print::Printer,
                private print::ByteOut {
 public:
  // Puts the whole program's state back where a run starts
  // (shell::ResetProgramState), installs itself and moves into a fresh
  // temporary directory.  The mouse driver is installed unless told.
  explicit Machine(bool withMouse = true);
  ~Machine() override;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // ---- the script: each call adds steps, run in order -----------------
  Machine& Type(std::string_view text);  // one key per step (CP437 bytes)
  Machine& Key(std::uint8_t code);       // one key
  Machine& Extended(std::uint8_t scan);  // 0 then the scan code, one step
  Machine& Mouse(int dx, int dy);        // a movement in driver units
  Machine& Press(int buttons);           // buttons held from now on
  Machine& Release();                    // all buttons up
  Machine& Click(int button = Left);     // press and release in one step
  // The pointer the user sees, as a terminal shows it, onto a 1-based cell
  // (outside 1..80 x 1..25 for the margin), with the movement the driver
  // gets for it; from then on the machine has a visible pointer.
  Machine& PointAt(int col, int row);
  Machine& Wheel(int notches);           // one report a notch; + is down
  Machine& Break();                      // the break key
  Machine& Keys(std::string_view text);  // all of text in one step
  // Typed before anything runs: these keys are waiting when the body starts.
  Machine& TypeAhead(std::string_view text);
  void ClearScript();
  std::size_t StepsLeft() const { return script_.size(); }

  // Runs body, catching how it ended.
  Result Run(const std::function<void()>& body);

  // ---- read back ---------------------------------------------------------
  std::uint8_t Char(int col, int row) const;  // 1-based
  std::uint8_t Attr(int col, int row) const;
  int Fg(int col, int row) const { return Attr(col, row) & 0x0F; }
  int Bg(int col, int row) const { return (Attr(col, row) >> 4) & 0x07; }
  // The raw CP437 bytes of a stretch of row.
  std::string Text(int col, int row, int len) const;
  std::string Row(int row) const { return Text(1, row, 80); }
  // A row without its trailing blanks.
  std::string RowText(int row) const;
  // Whether text stands anywhere on the screen.
  bool ScreenHas(std::string_view text) const;
  // Rows top..bottom, columns left..right, as UTF-8 glyphs, one line each,
  // joined by '\n': for comparing with a literal picture in a test.
  std::string Picture(int left, int top, int right, int bottom) const;
  // The cursor, 1-based; Row 26 when parked below the screen.
  int CursorCol() const;
  int CursorRow() const;
  bool CursorShown() const;
  bool CursorBlock() const;

  // Every ToneOn and ToneOff as it happened (0 Hz is silence).
  const std::vector<Tone>& Tones() const { return tones_; }
  // The sounding tones as (hz, ms) pairs, each lasting until the next change.
  std::vector<std::pair<int, std::int64_t>> Melody() const;
  std::string Printed() const;                                    // every byte sent to the printer
  const std::vector<std::string>& Jobs() const { return jobs_; }  // one per burst
  // Each stock the labels layer named, with the bytes printed before it.
  struct StockNamed {
    print::LabelStock Stock;
    std::size_t PrintedBefore;
  };
  const std::vector<StockNamed>& Stocks() const { return stocks_; }
  std::int64_t Now() const { return now_; }
  int Presents() const { return presents_; }
  const std::string& Dir() const { return dir_.Name(); }
  std::string ReadFile(std::string_view name) const;
  void WriteFile(std::string_view name, std::string_view bytes) const;
  bool FileExists(std::string_view name) const;
  // Makes the printer fail with a device write fault from the n-th write on.
  void FailPrinterAfter(int writes) { failAfter_ = writes; }
  // The break key is pressed while the printer takes its n-th write, as a
  // user would in the middle of a run.
  void BreakDuringWrite(int write) { breakAt_ = write; }

  // ---- platform seams ----------------------------------------------------
  void Present() override;
  void WaitInput(int timeoutMs) override;
  void SetTone(int hz) override;
  std::int64_t NowMs() override { return now_; }
  void SleepUntil(std::int64_t deadlineMs) override;
  // The raw bytes of each label, one write a label.
  void PrintLabel(const print::Label& label) override;
  void EndJob() override;

 private:
  void Write(std::string_view bytes) override;
  struct Step {
    std::vector<std::uint8_t> Codes;  // key codes, 0 followed by a scan code for an extended key
    bool HasMouse = false;
    int Dx = 0, Dy = 0, Buttons = -1;
    bool SecondReport = false;  // a click: a release report follows
    bool HasPointer = false;    // a visible pointer on this cell (0-based)
    int PointerCol = 0, PointerRow = 0;
    bool IsBreak = false;
  };
  void Deliver(const Step& s);

  std::deque<Step> script_;
  bool pointerPlaced_ = false;  // where the script has put the visible pointer
  int pointerCol_ = 0, pointerRow_ = 0;
  std::vector<Tone> tones_;
  std::vector<std::string> jobs_;
  std::vector<StockNamed> stocks_;
  std::size_t printedBytes_ = 0;
  bool jobOpen_ = false;
  int writes_ = 0;
  int failAfter_ = -1;
  int breakAt_ = -1;
  std::int64_t now_ = 0;
  int presents_ = 0;
  support::TempDir dir_;  // the working directory while the machine lives
  std::string oldCwd_;
};

// Thrown by WaitInput when the script is empty; Run turns it into
// Outcome::InputExhausted.  Nothing in the program catches it.
struct InputExhausted {};

}  // namespace headless

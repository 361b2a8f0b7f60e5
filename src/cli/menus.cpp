#include "cli/menus.h"

#include <cstdio>
#include <memory>
#include <string>

#include "cli/usage.h"
#include "labels/address_layout.h"
#include "platform/devices.h"
#include "platform/plugins.h"
#include "platform/runtime.h"
#include "platform/terminal.h"
#include "print/menu_printer.h"
#include "print/print_report.h"
#include "print/printer.h"
#include "shell/main_menu.h"

namespace cli {
namespace {

// The terminal as the program's display, starting the speaker's load right
// after the first frame: mapping libasound and opening the sound device while
// the frame is drawn would make the frame late.
class SoundAfterFirstFrame final : public platform::Display {
 public:
  SoundAfterFirstFrame(platform::Display& display, platform::PluginSpeaker& speaker)
      : display_(display), speaker_(speaker) {}

  void Present() override {
    display_.Present();
    if (!loading_) {
      loading_ = true;
      speaker_.StartLoading();
    }
  }
  void WaitInput(int timeoutMs) override { display_.WaitInput(timeoutMs); }
  void PollInput() override { display_.PollInput(); }
  void PollInputWhileBusy() override { display_.PollInputWhileBusy(); }
  void Restore() override { display_.Restore(); }

 private:
  platform::Display& display_;
  platform::PluginSpeaker& speaker_;
  bool loading_ = false;
};

// Each line of `lines` on standard error after `prefix`, as the terminal
// may show it: queue and file names come from the user.
void SayLines(const std::string& lines, const char* prefix) {
  for (std::size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1)
    std::fprintf(stderr, "%s%s\n", prefix, Printable(lines.substr(at, end - at)).c_str());
}

}  // namespace

int RunMenus() {
  platform::Terminal terminal;
  std::string why;
  if (!terminal.Open(&why)) {
    std::fprintf(stderr, "wrenlet: %s\n", why.c_str());
    return 1;
  }
  platform::InstallClock(&terminal);
  // The speaker loads in the background once the first frame is out; its
  // threads keep the signal mask the terminal has just set.
  platform::PluginSpeaker speaker;
  platform::InstallSound(&speaker);
  SoundAfterFirstFrame display(terminal, speaker);
  platform::InstallDisplay(&display);

  // Nothing is loaded or contacted here: the CUPS printer comes at the first
  // label or when the Printer menu asks, and chooses its destination then.
  const auto printer = std::make_unique<print::MenuPrinter>();
  print::InstallMenuPrinter(printer.get());
  // The labels from records are laid out as the settings keep it; a name
  // the program does not know leaves the classic layout.
  labels::ParseLayout(printer->AddressLayout(), &labels::RecordLabels.Layout);

  int code = 0;
  std::string message;
  if (auto end = platform::RunToEnd(shell::StartUp)) {
    code = end->Code;
    message = end->Message;
  }
  // The last run's job is sent now.  Its failure is the program's outcome
  // after a normal end; after a stop, the first error is the one to report.
  if (auto job = platform::RunToEnd([] { print::CurrentPrinter().EndJob(); }); job && code == 0) {
    code = job->Code;
    message = job->Message;
  }
  terminal.Restore();
  platform::InstallDisplay(nullptr);
  // A signal to stop that came while the job was ended still says so, over
  // a normal end and over the break key (which stops the run before the
  // job is ended), not over a run-time error, whose line explains the code.
  if (int stop = terminal.UnansweredStop(); stop && message.empty() && (code == 0 || stop != platform::BreakExitCode))
    code = stop;
  if (!message.empty()) std::fprintf(stderr, "%s\n", Printable(message).c_str());
  else if (code == platform::BreakExitCode) std::fputs("^C\n", stderr);
  // Where the labels went, once, after a way out the user chose; after a
  // stop, its one line is the last word.
  if (code == 0 || code == platform::BreakExitCode) SayLines(print::DescribePrinting(printer->PrintedJobs()), "");
  // Labels cut to fit a sheet's cells: said once the screen is gone.
  SayLines(printer->Remarks(), "wrenlet: ");
  return code;
}

}  // namespace cli

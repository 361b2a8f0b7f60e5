// `wrenlet print`, the built program, on a terminal with no CUPS server: the
// count so far and the closing word on the terminal, which is otherwise left
// as it was, the labels in LPT1.PRN exactly as -o writes them, Ctrl-C typed
// in the middle of a long run, and each stop signal with an output file.
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/hardening_support.h"
#include "support/printed_labels.h"

namespace {

namespace fs = std::filesystem;
using namespace hardening;

// A book of `count` addresses, each different.
std::string NumberedBook(int count) {
  std::vector<Address> addresses;
  for (int n = 1; n <= count; ++n) {
    const std::string k = std::to_string(n);
    addresses.push_back({"Name " + k, k + " Main St", "City " + k, "ST", std::to_string(10000 + n), "555"});
  }
  return AddressBook(addresses);
}

// Runs the program in `dir` with standard output into a file; what it wrote there.
std::string OutputIn(const std::string& dir, const std::string& args) {
  const std::string command = "cd '" + dir + "' && '" WRENLET_BINARY "' " + args + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string text;
  if (!pipe) return text;
  char buf[65536];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe.get())) text.append(buf, n);
  const int status = ::pclose(pipe.release());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return text;
}

std::unique_ptr<e2e::Session> StartPrint(const std::vector<std::string>& args, const std::string& book) {
  e2e::Options o;
  WithoutCups(o);
  o.Prepare = [&](const std::string& dir) { WriteFile(dir + "/ADDRESS.DAT", book); };
  std::vector<std::string> argv = {WRENLET_BINARY, "print"};
  argv.insert(argv.end(), args.begin(), args.end());
  return std::make_unique<e2e::Session>(argv, o);
}

TEST(PrintOnATerminal, CountsAsItGoesSaysWhereAndLeavesTheTerminalAsItWas) {
  const termios before = Untouched();
  auto s = StartPrint({"small", "-c", "2"}, NumberedBook(3));
  ASSERT_EQ(s->WaitExit(ExitWait), 0) << s->Output();
  // The count is one line, written over in place and blanked again before
  // the closing word (the terminal shows a line end as CR LF).
  const std::string& said = s->Output();
  EXPECT_TRUE(said.starts_with("\rprinting 1/6\r")) << said;
  EXPECT_NE(said.find("\rprinting 6/6\r            \r"), std::string::npos) << said;
  EXPECT_TRUE(said.ends_with("\rprinted 6 labels for 3 addresses to LPT1.PRN\r\n")) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
  ExpectSameModes(s->Modes(), before);
  EXPECT_FALSE(s->AltScreen());
  EXPECT_TRUE(s->CursorVisible());

  const std::string printed = ReadFile(fs::path(s->Dir()) / "LPT1.PRN");
  EXPECT_EQ(Count(printed, "\r\n"), 6u * 6u);
  EXPECT_EQ(printed, OutputIn(s->Dir(), "print small -c 2 -o -"));
  EXPECT_EQ(Listing(s->Dir()), (std::vector<std::string>{"ADDRESS.DAT", "LPT1.PRN"}));
}

// Ctrl-C typed on the terminal while a run that would take long is printing:
// the labels in LPT1.PRN are whole, as many as the message says, and the
// same bytes the run would have printed up to there.
TEST(PrintOnATerminal, CtrlCStopsAfterAWholeLabel) {
  const std::string book = NumberedBook(201);
  auto s = StartPrint({"small", "--copies=32767"}, book);
  ASSERT_TRUE(s->WaitForText("printing ", ScreenWait)) << s->Output();
  s->Send("\x03");
  ASSERT_EQ(s->WaitExit(ExitWait), 130) << s->Output();
  const std::string& said = s->Output();
  std::smatch m;
  ASSERT_TRUE(std::regex_search(said, m,
                                std::regex("\rwrenlet print: stopped by Ctrl-C after ([0-9]+) labels? of 6586167, "
                                           "sent to LPT1.PRN\r\n$")))
      << said;
  const long printed = std::stol(m[1]);

  const std::string once = OutputIn(s->Dir(), "print small -o -");
  const std::vector<std::string> labels = support::SplitLabels(once, 6);
  ASSERT_EQ(labels.size(), 201u);
  std::string want;
  for (long n = 0; n < printed; ++n) want += labels[static_cast<std::size_t>(n / 32767)];
  const std::string got = ReadFile(fs::path(s->Dir()) / "LPT1.PRN");
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want) << "LPT1.PRN is not the " << printed << " labels counted";
}

// The size of the temporary file beside `file` while a run writes it.
std::optional<std::uintmax_t> TemporarySize(const std::string& dir, const std::string& file) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().starts_with(file + ".")) return e.file_size(ec);
  return std::nullopt;
}

// A stop signal in the middle of a long run into an output file: the run
// ends its job after a whole label, and the file it put in place of the one
// before holds the labels the message counts, raw lines or PDF pages, with
// no temporary file left.
TEST(PrintOnATerminal, AStopSignalPutsTheLabelsSoFarInTheOutputFile) {
  const std::string book = NumberedBook(201);
  struct Signal {
    int Number, Code;
    const char* By;
  };
  struct File {
    const char* Name;
    const char* Kind;  // as the closing word names it
  };
  for (const Signal& sig :
       {Signal{SIGINT, 130, "Ctrl-C"}, Signal{SIGTERM, 143, "SIGTERM"}, Signal{SIGHUP, 129, "SIGHUP"}}) {
    for (const File& file : {File{"labels.prn", ""}, File{"labels.pdf", ", as label pages"}}) {
      SCOPED_TRACE(std::string(sig.By) + " into " + file.Name);
      e2e::Options o;
      WithoutCups(o);
      o.Prepare = [&](const std::string& dir) {
        WriteFile(dir + "/ADDRESS.DAT", book);
        WriteFile(dir + "/" + file.Name, "what an earlier run wrote");
      };
      e2e::Session s({WRENLET_BINARY, "print", "small", "--copies=32767", "-o", file.Name}, o);
      ASSERT_TRUE(s.WaitFor([&] { return TemporarySize(s.Dir(), file.Name).value_or(0) > 256 * 1024; }, ScreenWait))
          << s.Output();
      EXPECT_EQ(ReadFile(fs::path(s.Dir()) / file.Name), "what an earlier run wrote") << "replaced before the end";
      s.Signal(sig.Number);
      ASSERT_EQ(s.WaitExit(ExitWait), sig.Code) << s.Output();
      std::smatch m;
      const std::string& said = s.Output();
      ASSERT_TRUE(std::regex_search(
          said, m,
          std::regex(std::string("\rwrenlet print: stopped by ") + sig.By +
                     " after ([0-9]+) labels of 6586167, sent to " + file.Name + file.Kind + "\r\n$")))
          << said;
      const long printed = std::stol(m[1]);
      EXPECT_EQ(Listing(s.Dir()), (std::vector<std::string>{"ADDRESS.DAT", file.Name}));
      const std::string got = ReadFile(fs::path(s.Dir()) / file.Name);
      if (std::string(file.Kind).empty()) {
        const std::vector<std::string> labels = support::SplitLabels(OutputIn(s.Dir(), "print small -o -"), 6);
        ASSERT_EQ(labels.size(), 201u);
        // The run in its order: each address its 32767 copies, whole, the
        // first and the last copy of each address reached where they belong.
        std::size_t at = 0;
        for (std::size_t k = 0; static_cast<long>(k) * 32767 < printed; ++k) {
          const std::string& label = labels[k];
          const long copies = std::min<long>(32767, printed - static_cast<long>(k) * 32767);
          EXPECT_EQ(got.compare(at, label.size(), label), 0) << "address " << k + 1;
          at += static_cast<std::size_t>(copies) * label.size();
          EXPECT_EQ(got.compare(at - label.size(), label.size(), label), 0) << "address " << k + 1;
        }
        EXPECT_EQ(got.size(), at);
      } else {
        ASSERT_TRUE(got.starts_with("%PDF-")) << got.substr(0, 20);
        EXPECT_TRUE(got.ends_with("%%EOF\n")) << "the PDF is not whole";
        static const std::regex page(R"(/Type\s*/Page[^s])");
        EXPECT_EQ(std::distance(std::sregex_iterator(got.begin(), got.end(), page), std::sregex_iterator()), printed);
      }
    }
  }
}

}  // namespace

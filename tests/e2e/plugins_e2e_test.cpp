// The built program with its printer, speaker and ICU plugins: what it maps
// at start, the plugins it loads from its own folder at first use, and what
// happens when one is missing or broken.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/vterm_harness.h"
#include "support/files.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using support::ReadFile;
using support::TempDir;

// The files the process has mapped now, one path a line.
std::string Mapped(pid_t pid) { return ReadFile("/proc/" + std::to_string(pid) + "/maps"); }

fs::path WorkingDir(pid_t pid) { return fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd"); }

constexpr char Menu[] = "E = Exit Program";
constexpr char Restored[] = "\x1b[?1049l";

class Plugins : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> argv) { s = std::make_unique<e2e::Session>(std::move(argv)); }

  // A small free-style label of four lines, one copy, from the main menu.
  void PrintSmallLabel() {
    s->Send("L");
    ASSERT_TRUE(s->WaitForText("D = 3 1/2 by 15/16 Free Style")) << s->Screen();
    s->Send("D");
    for (int k = 1; k <= 4; ++k) {
      ASSERT_TRUE(s->WaitForText("Input line " + std::to_string(k))) << s->Screen();
      s->Send("line " + std::to_string(k) + "\r");
    }
    ASSERT_TRUE(s->WaitForText("How many labels do you")) << s->Screen();
    s->Send("1\r");
    ASSERT_TRUE(s->WaitForText("Qty to print = 1")) << s->Screen();
    s->Send(" ");
  }

  // What the program wrote after giving the terminal back.
  std::string AfterRestore() const {
    const std::string& out = s->Output();
    auto at = out.rfind(Restored);
    return at == std::string::npos ? std::string() : out.substr(at + sizeof Restored - 1);
  }

  // The screen shows `text` and nothing else (a long line wraps on it).
  void ExpectOnly(const std::string& text) const {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += s->Row(r);
    auto at = all.find(text);
    ASSERT_NE(at, std::string::npos) << s->Screen();
    all.erase(at, text.size());
    EXPECT_EQ(all.find_first_not_of(' '), std::string::npos) << s->Screen();
  }

  std::unique_ptr<e2e::Session> s;
};

TEST_F(Plugins, TheProgramStartsWithoutCupsCairoPangoAlsaCurlOrXml) {
  // The dynamic loader lists what it would map at start, and stops there.
  const std::string command = std::string("LD_TRACE_LOADED_OBJECTS=1 '") + WRENLET_BINARY + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  ASSERT_TRUE(pipe);
  std::string listed;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe.get())) listed.append(buf, n);
  ASSERT_NE(listed.find("libncursesw"), std::string::npos) << listed;
  for (const char* lib : {"libcups", "libcairo", "libpango", "libharfbuzz", "libSDL2", "libasound", "libpulse",
                          "libgnutls", "libcurl", "libxml2", "libicu"})
    EXPECT_EQ(listed.find(lib), std::string::npos) << lib << " in\n" << listed;
}

// The libraries a command's run loaded, as the dynamic loader logs them.
std::string LoadedBy(const fs::path& dir, const std::string& arguments, support::Ran* ran) {
  const fs::path log = dir / "loader";
  *ran = support::RunShell("LD_DEBUG=files LD_DEBUG_OUTPUT='" + log.string() + "' '" + WRENLET_BINARY + "' -C '" +
                           dir.string() + "' " + arguments + " 2>&1");
  std::string loaded;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with("loader")) {
      loaded += ReadFile(entry.path());
      fs::remove(entry.path());
    }
  return loaded;
}

// A PDF file is made by the PDF plugin alone: the run maps cairo and
// Pango, never libcups.
TEST_F(Plugins, APdfFileIsWrittenWithoutCups) {
  TempDir dir{"wrenlet-plugins"};
  support::Ran ran;
  const std::string loaded = LoadedBy(dir.Path(), "print small --text Hello -o labels.pdf", &ran);
  ASSERT_EQ(ran.Status, 0) << ran.Output;
  EXPECT_EQ(ReadFile(dir.Path() / "labels.pdf").substr(0, 5), "%PDF-");
  EXPECT_NE(loaded.find("libwrenlet-pdf.so"), std::string::npos) << loaded;
  EXPECT_NE(loaded.find("libcairo"), std::string::npos);
  EXPECT_NE(loaded.find("libpangocairo"), std::string::npos);
  EXPECT_EQ(loaded.find("libcups"), std::string::npos);
  EXPECT_EQ(loaded.find("libwrenlet-cups.so"), std::string::npos);
}

// A file or a vdir imports without the CardDAV plugin: neither libcurl nor
// libxml2 is mapped; a URL loads the plugin, beside the program.
TEST_F(Plugins, OnlyAServerSourceLoadsTheCardDavPlugin) {
  TempDir dir{"wrenlet-plugins"};
  support::WriteFile(dir.Path() / "a.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n");
  fs::create_directory(dir.Path() / "vdir");
  support::WriteFile(dir.Path() / "vdir/b.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bo\r\nEND:VCARD\r\n");
  const auto loaded = [&](const std::string& words, int status) {
    support::Ran ran;
    std::string all = LoadedBy(dir.Path(), words + " </dev/null", &ran);
    EXPECT_EQ(ran.Status, status) << words << "\n" << ran.Output;
    return all;
  };
  for (const char* words : {"import a.vcf", "import vdir", "print small --from vdir -n"}) {
    const std::string files = loaded(words, 0);
    EXPECT_EQ(files.find("libwrenlet-carddav.so"), std::string::npos) << words;
    EXPECT_EQ(files.find("libcurl"), std::string::npos) << words;
    EXPECT_EQ(files.find("libxml2"), std::string::npos) << words;
  }
  // Nothing listens on port 1 of this machine.
  const std::string files = loaded("import http://127.0.0.1:1/", 69);
  EXPECT_NE(files.find("libwrenlet-carddav.so"), std::string::npos);
  EXPECT_NE(files.find("libcurl"), std::string::npos);
}

// ICU comes in with the first text in another script than Latin: an
// all-Latin file prints without it, a Cyrillic one loads its plugin and
// libicu, and prints Latin letters.
TEST_F(Plugins, IcuIsLoadedOnlyForTextInAnotherScript) {
  TempDir dir{"wrenlet-plugins"};
  support::WriteFile(dir.Path() / "latin.csv",
                     "Name,Street,City,Zip\nJ\xC3\xBCrgen M\xC3\xBCller,Ring 1,K\xC3\xB6ln,50667\n");
  support::WriteFile(dir.Path() / "cyrillic.csv",
                     "Name,Street,City,Zip\n\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD,\xD1\x83\xD0\xBB. 5,"
                     "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0,101000\n");
  support::Ran ran;
  const std::string latin = LoadedBy(dir.Path(), "print small --from latin.csv -o latin.prn", &ran);
  ASSERT_EQ(ran.Status, 0) << ran.Output;
  EXPECT_EQ(latin.find("libwrenlet-icu.so"), std::string::npos);
  EXPECT_EQ(latin.find("libicu"), std::string::npos);

  const std::string cyrillic = LoadedBy(dir.Path(), "print small --from cyrillic.csv -o cyrillic.prn", &ran);
  ASSERT_EQ(ran.Status, 0) << ran.Output;
  EXPECT_NE(cyrillic.find("libwrenlet-icu.so"), std::string::npos) << cyrillic;
  EXPECT_NE(cyrillic.find("libicui18n"), std::string::npos);
  EXPECT_TRUE(ReadFile(dir.Path() / "cyrillic.prn").starts_with("\r\n            Ivan\r\n            ul. 5\r\n"));
}

// Without the ICU plugin the other scripts' letters are '?', as the code
// page lacks them, and everything else works.
TEST_F(Plugins, WithoutTheIcuPluginOtherScriptsAreQuestionMarks) {
  TempDir dir{"wrenlet-plugins"};
  const fs::path program = dir.Path() / "wrenlet";
  fs::copy_file(WRENLET_BINARY, program);
  const support::Ran ran =
      support::RunShell("'" + program.string() + "' print small --text '\xD0\x9C\xD0\xB8\xD1\x80 5' -o - 2>&1");
  EXPECT_EQ(ran.Status, 0);
  EXPECT_EQ(ran.Output,
            "wrenlet print: line 1: '\xD0\x9C' '\xD0\xB8' '\xD1\x80' not in code page 437, printed as '?'\n"
            "\r\n??? 5\r\n\r\n\r\n\r\n\r\nprinted 1 label to standard output\n");
}

// CUPS comes in at the first line printed, from the plugin beside the
// program: its error (a chosen server that is not there) ends the run, after
// the terminal is back.
TEST_F(Plugins, TheFirstLinePrintedLoadsCups) {
  TempDir dir{"wrenlet-plugins"};
  const std::string socket = (dir.Path() / "missing.sock").string();
  ::setenv("CUPS_SERVER", socket.c_str(), 1);
  Start({WRENLET_BINARY});
  ::unsetenv("CUPS_SERVER");
  ASSERT_TRUE(s->WaitForText(Menu)) << s->Screen();
  const fs::path cwd = WorkingDir(s->Pid());
  for (const char* lib : {"libcups", "libicu", "libcairo", "libpango", "libharfbuzz"})
    EXPECT_EQ(Mapped(s->Pid()).find(lib), std::string::npos) << lib;

  PrintSmallLabel();
  ASSERT_EQ(s->WaitExit(10000), 160) << s->Screen();
  const std::string message =
      "Runtime error 160: device write fault on printer " + socket + " (No such file or directory)";
  EXPECT_NE(AfterRestore().find(message), std::string::npos) << AfterRestore();
  ExpectOnly(message);
  EXPECT_FALSE(fs::exists(cwd / "LPT1.PRN"));
}

// An ALSA configuration in `dir` whose default device writes its samples to
// `samples`; the variable that points ALSA at it.
std::string AlsaToFile(const fs::path& dir, const fs::path& samples) {
  const fs::path config = dir / "asoundrc";
  support::WriteFile(config, "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" + samples.string() +
                                 "\"\n  format \"raw\"\n}\n");
  return "ALSA_CONFIG_PATH=" + config.string();
}

// The speaker comes in on its own, in the background: with ALSA writing the
// samples to a file, a key click after the output opened is in it.
TEST_F(Plugins, TheSpeakerIsLoadedInTheBackground) {
  TempDir dir{"wrenlet-plugins"};
  const fs::path samples = dir.Path() / "speaker.raw";
  Start({"env", "-u", "WRENLET_SOUND_DEVICE", AlsaToFile(dir.Path(), samples), WRENLET_BINARY});
  ASSERT_TRUE(s->WaitForText(Menu)) << s->Screen();
  ASSERT_TRUE(s->WaitFor([&] { return fs::exists(samples); })) << "the sound output never opened";
  s->WaitQuiet(200);
  s->Send("\x1b[B");  // the bar moves with a key click
  s->WaitQuiet(300);
  s->Send("E");
  ASSERT_TRUE(s->WaitForText("Press Any Key")) << s->Screen();
  s->Send("x");
  ASSERT_EQ(s->WaitExit(), 0) << s->Screen();
  ExpectOnly("");  // the sound stack said nothing on the terminal

  const std::string pcm = ReadFile(samples);
  EXPECT_NE(pcm.find_first_not_of('\0'), std::string::npos) << pcm.size() << " bytes, all silent";
}

// With no sound device the speaker is loaded all the same, fails to open,
// and the program runs silently: not a word from ALSA on the terminal, during
// the run or after it.
TEST_F(Plugins, WithoutASoundDeviceTheProgramRunsSilently) {
  TempDir dir{"wrenlet-plugins"};
  const fs::path config = dir.Path() / "asoundrc";
  // A card this configuration does not define: ALSA reports it on stderr.
  support::WriteFile(config, "pcm.!default { type plug slave.pcm \"hw:29\" }\n");
  Start({"env", "-u", "WRENLET_SOUND_DEVICE", "ALSA_CONFIG_PATH=" + config.string(), WRENLET_BINARY});
  ASSERT_TRUE(s->WaitForText(Menu)) << s->Screen();
  ASSERT_TRUE(s->WaitFor([&] { return Mapped(s->Pid()).find("libasound") != std::string::npos; }))
      << "the speaker was never loaded";
  s->WaitQuiet(300);
  s->Send("\x1b[B");  // a key click, to no device
  s->WaitQuiet(300);
  s->Send("E");
  ASSERT_TRUE(s->WaitForText("Press Any Key")) << s->Screen();
  s->Send("x");
  ASSERT_EQ(s->WaitExit(), 0) << s->Screen();
  ExpectOnly("");
  // Nothing of ALSA's reached the terminal at any time.
  EXPECT_EQ(s->Output().find("ALSA"), std::string::npos) << s->Output();
  EXPECT_EQ(s->Output().find("card"), std::string::npos) << s->Output();
}

// A copy of the program in a folder of its own, with whatever printer
// plugin a case puts beside it and no speaker plugin.
struct Broken {
  const char* Name;
  // Writes libwrenlet-cups.so into the folder, or nothing.
  void (*Place)(const fs::path& plugin);
  const char* Reason;  // what the loader says, after the plugin's path
};

const Broken BrokenCases[] = {
    {"Missing", [](const fs::path&) {}, "cannot open shared object file: No such file or directory"},
    {"NotAnObject", [](const fs::path& p) { std::ofstream(p) << std::string(4096, 'x'); }, "invalid ELF header"},
    {"WithoutTheEntry", [](const fs::path& p) { fs::copy_file(WRENLET_SOUND_PLUGIN, p); },
     "undefined symbol: wrenlet_cups_printer"},
};

class BrokenPrinterPlugin : public Plugins, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenPrinterPlugin, StopsTheRunNamingThePrinterAndTheReason) {
  const Broken& c = GetParam();
  TempDir dir{"wrenlet-plugins"};
  const fs::path program = dir.Path() / "wrenlet";
  fs::copy_file(WRENLET_BINARY, program);
  c.Place(dir.Path() / "libwrenlet-cups.so");
  const fs::path samples = dir.Path() / "speaker.raw";
  Start({"env", "-u", "WRENLET_SOUND_DEVICE", AlsaToFile(dir.Path(), samples),
         "LD_LIBRARY_PATH=" + fs::path(WRENLET_CUPS_PLUGIN).parent_path().string(), program.string()});
  ASSERT_TRUE(s->WaitForText(Menu)) << s->Screen();
  // A good plugin in the current folder and on the library path is not the
  // program's own.
  const fs::path cwd = WorkingDir(s->Pid());
  fs::copy_file(WRENLET_CUPS_PLUGIN, cwd / "libwrenlet-cups.so");

  PrintSmallLabel();
  ASSERT_EQ(s->WaitExit(10000), 160) << s->Screen();
  const std::string message = "Runtime error 160: device write fault on printer LPT1 (" +
                              (dir.Path() / "libwrenlet-cups.so").string() + ": " + c.Reason + ")";
  EXPECT_NE(AfterRestore().find(message), std::string::npos) << AfterRestore();
  // Nothing else was said: no word about the missing speaker either.
  ExpectOnly(message);
  EXPECT_FALSE(fs::exists(cwd / "LPT1.PRN"));
  EXPECT_FALSE(fs::exists(samples)) << "a speaker was opened without its plugin";
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenPrinterPlugin, ::testing::ValuesIn(BrokenCases),
                         [](const ::testing::TestParamInfo<Broken>& info) { return std::string(info.param.Name); });

}  // namespace

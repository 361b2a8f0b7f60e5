// The install rules, into a staging folder as a packager runs them
// (DESTDIR=STAGE, prefix /usr): every file where the installed program and
// man look for it, nothing written outside the staging folder, the
// installed program answering --version and printing a label through its
// installed printer plugin, and the uninstall taking everything away again.
#include <sys/stat.h>

#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/hardening_support.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace hardening;

using support::Ran;

// Standard output and standard error together.
Ran Shell(const std::string& command) { return support::RunShell(command + " 2>&1"); }

std::string Quoted(const fs::path& p) { return std::string("'").append(p.string()).append("'"); }

// Every file below `root` (not the folders), as a path from the root's "/".
std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) files.insert(std::string("/").append(fs::relative(e.path(), root).string()));
  return files;
}

std::set<std::string> FoldersBelow(const fs::path& root) {
  std::set<std::string> folders;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_directory()) folders.insert(std::string("/").append(fs::relative(e.path(), root).string()));
  return folders;
}

class Install : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ec;
    fs::remove(manifest, ec);
  }

  const support::TempDir stageDir{"wrenlet-install"};
  const fs::path stage = stageDir.Path();
  // Every rule is in CMake's default component; installing that component
  // by name writes a manifest of its own, and the one of a real
  // `make install` in this build, which `make uninstall` reads, stays.
  const fs::path manifest = fs::path(WRENLET_BUILD_DIR) / "install_manifest_Unspecified.txt";
};

TEST_F(Install, TheInstalledProgramRunsAndPrintsAndTheUninstallTakesItAway) {
  const std::string bin = "/usr/" WRENLET_INSTALL_BINDIR, plugins = "/usr/" WRENLET_INSTALL_PLUGINDIR,
                    man = "/usr/" WRENLET_INSTALL_MANDIR, doc = "/usr/" WRENLET_INSTALL_DATAROOTDIR "/doc/wrenlet";
  const std::set<std::string> expected = {bin + "/wrenlet",
                                          plugins + "/libwrenlet-carddav.so",
                                          plugins + "/libwrenlet-cups.so",
                                          plugins + "/libwrenlet-pdf.so",
                                          plugins + "/libwrenlet-sound.so",
                                          plugins + "/libwrenlet-icu.so",
                                          man + "/man1/wrenlet.1",
                                          man + "/man5/wrenlet.5",
                                          doc + "/README.md"};
  // A second later than this, any file written now has a newer time.
  const auto start = fs::file_time_type::clock::now() - std::chrono::seconds(1);

  const Ran install = Shell("DESTDIR=" + Quoted(stage) +
                            " " WRENLET_CMAKE " --install " WRENLET_BUILD_DIR " --prefix /usr --component Unspecified");
  ASSERT_EQ(install.Status, 0) << install.Output;

  // The files, listed, where they belong, and nothing else anywhere.
  std::set<std::string> listed;
  for (const auto& line : [&] {
         std::vector<std::string> lines;
         std::istringstream in(ReadFile(manifest));
         for (std::string l; std::getline(in, l);) lines.push_back(l);
         return lines;
       }())
    listed.insert(line);
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(FilesBelow(stage), expected);
  for (const auto& path : expected) {
    std::error_code ec;
    const auto written = fs::last_write_time(path, ec);
    EXPECT_TRUE(ec || written < start) << path << " was written outside DESTDIR";
  }
  EXPECT_EQ(ReadFile(stage / ("." + man + "/man1/wrenlet.1")), ReadFile(WRENLET_SOURCE_DIR "/man/wrenlet.1"));
  EXPECT_EQ(ReadFile(stage / ("." + doc + "/README.md")), ReadFile(WRENLET_SOURCE_DIR "/README.md"));
  EXPECT_NE(fs::status(stage / ("." + bin + "/wrenlet")).permissions() & fs::perms::others_exec, fs::perms::none);

  // man finds both pages in the installed tree.
  const std::string manpath = "MANPATH=" + Quoted(stage / ("." + man)) + " man -w ";
  const Ran page1 = Shell(manpath + "wrenlet"), page5 = Shell(manpath + "5 wrenlet");
  EXPECT_EQ(page1.Status, 0) << page1.Output << " (man-db is needed: tools/deps.sh)";
  EXPECT_NE(page1.Output.find("/man1/wrenlet.1"), std::string::npos) << page1.Output;
  EXPECT_NE(page5.Output.find("/man5/wrenlet.5"), std::string::npos) << page5.Output;

  const fs::path program = stage / ("." + bin + "/wrenlet");
  const Ran version = Shell(Quoted(program) + " --version");
  EXPECT_EQ(version.Status, 0);
  EXPECT_TRUE(version.Output.starts_with("wrenlet 2.14\nCopyright ")) << version.Output;
  // The installed ICU plugin writes Cyrillic in Latin letters.
  const Ran cyrillic =
      support::RunShell(Quoted(program) + " print small --text '\xD0\x9C\xD0\xB8\xD1\x80' -o - 2>/dev/null");
  EXPECT_EQ(cyrillic.Output, "\r\nMir\r\n\r\n\r\n\r\n\r\n") << cyrillic.Output;

  // A small free-style label with no CUPS destination: the installed printer
  // plugin writes it to LPT1.PRN in the working folder.
  e2e::Options o;
  WithoutCups(o);
  auto s = std::make_unique<e2e::Session>(std::vector<std::string>{program.string()}, o);
  ASSERT_NO_FATAL_FAILURE(PrintSmallFreeStyle(*s, {"installed 1", "installed 2", "installed 3", "installed 4"}));
  ASSERT_TRUE(WaitText(*s, "Q = Quit")) << s->Screen();
  const std::string maps = ReadFile("/proc/" + std::to_string(s->Pid()) + "/maps");
  EXPECT_NE(maps.find((stage / ("." + plugins + "/libwrenlet-cups.so")).lexically_normal().string()), std::string::npos)
      << maps;
  s->Send("Q");
  ASSERT_TRUE(WaitBar(*s, 1)) << s->Screen();
  s->Send("E");
  ASSERT_TRUE(WaitText(*s, ExitNotice)) << s->Screen();
  s->Send("x");
  ASSERT_EQ(s->WaitExit(ExitWait), 0) << s->Screen();
  EXPECT_EQ(Listing(s->Dir()), std::vector<std::string>{"LPT1.PRN"});
  EXPECT_EQ(ReadFile(fs::path(s->Dir()) / "LPT1.PRN"),
            "\r\ninstalled 1\r\ninstalled 2\r\ninstalled 3\r\ninstalled 4\r\n\r\n");  // six lines a label
  EXPECT_EQ(FilesBelow(stage), expected) << "the run wrote into the installed tree";

  const Ran uninstall = Shell("DESTDIR=" + Quoted(stage) + " " WRENLET_CMAKE " -DMANIFEST=" + Quoted(manifest) +
                              " -P " WRENLET_SOURCE_DIR "/cmake/uninstall.cmake");
  ASSERT_EQ(uninstall.Status, 0) << uninstall.Output;
  EXPECT_TRUE(FilesBelow(stage).empty());
  for (const auto& folder : FoldersBelow(stage)) EXPECT_EQ(folder.find("wrenlet"), std::string::npos) << folder;
}

}  // namespace

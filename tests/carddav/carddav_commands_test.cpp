// `wrenlet import` and `wrenlet print --from` with server and vdir sources,
// the built program against real Radicale and Xandikos servers: the same
// book and labels as from the cards' files, and every fault with its exit
// code and nothing changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include "carddav/dav_servers.h"
#include "e2e/vterm_harness.h"
#include "support/address_book.h"
#include "support/files.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using davtest::Radicale;
using davtest::Xandikos;
using support::ReadFile;
using support::WriteFile;

const std::string Vdir = std::string(WRENLET_EXCHANGE_DATA) + "/khard/vdir-v3";

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// A folder to run the program in, with a HOME of its own (its .netrc).
class Folder {
 public:
  Folder() : dir_("wl-dav-run") { fs::create_directory(Home()); }
  fs::path Path() const { return dir_.Path(); }
  fs::path Home() const { return dir_.Path() / "home"; }
  void Netrc(const std::string& text) const {
    WriteFile(Home() / ".netrc", text);
    fs::permissions(Home() / ".netrc", fs::perms::owner_read | fs::perms::owner_write);
  }
  // The program with `words`, without a controlling terminal: stdout and
  // stderr together, and the exit status.
  support::Ran Run(const std::string& words) const {
    return support::RunShell("cd " + Quoted(Path().string()) + " && HOME=" + Quoted(Home().string()) + " setsid -w " +
                             WRENLET_BINARY + " " + words + " </dev/null 2>&1");
  }
  // The files of the folder but HOME, each with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(Path()))
      if (e.path().filename() != "home") files[e.path().filename().string()] = ReadFile(e.path());
    return files;
  }

 private:
  support::TempDir dir_;
};

std::string NetrcFor(const std::string& password) {
  return std::string("machine 127.0.0.1 login ") + Radicale::User + " password \"" + password + "\"\n" +
         "machine localhost login " + Radicale::User + " password \"" + password + "\"\n";
}

class FromServers : public ::testing::Test {
 protected:
  FromServers() {
    radicale.MakeBook("/ann/friends/", "Friends");
    radicale.Put("/ann/friends/", davtest::VdirCards("khard/vdir-v3"));
    radicale.MakeBook("/ann/work/", "Work");
    radicale.Put("/ann/work/", davtest::VdirCards("khard/vdir-v4"));
    run.Netrc(NetrcFor(Radicale::Secret));
  }
  Radicale radicale{false};
  Folder run;
};

TEST_F(FromServers, BothServersGiveTheBookAndLabelsOfTheFiles) {
  Folder fromFiles;
  const support::Ran imported = fromFiles.Run("import " + Vdir);
  ASSERT_EQ(imported.Status, 0) << imported.Output;
  EXPECT_NE(imported.Output.find("imported 7,"), std::string::npos) << imported.Output;
  const std::string book = ReadFile(fromFiles.Path() / "ADDRESS.DAT");
  ASSERT_EQ(fromFiles.Run("print small --from " + Vdir + " -o labels.txt").Status, 0);
  const std::string labels = ReadFile(fromFiles.Path() / "labels.txt");
  ASSERT_FALSE(labels.empty());

  Xandikos xandikos;
  xandikos.Put(Xandikos::Book, davtest::VdirCards("khard/vdir-v3"));
  for (const std::string& url : {radicale.Root(), xandikos.Root()}) {
    Folder at;
    at.Netrc(NetrcFor(Radicale::Secret));
    const support::Ran fetched = at.Run("import --book friends " + url);
    // Xandikos has one book, "addressbook": --book names none of it.
    if (url == xandikos.Root()) {
      EXPECT_EQ(fetched.Status, 66) << fetched.Output;
      EXPECT_NE(fetched.Output.find("no address book 'friends'"), std::string::npos) << fetched.Output;
      ASSERT_EQ(at.Run("import " + url).Status, 0);
    } else {
      ASSERT_EQ(fetched.Status, 0) << fetched.Output;
      EXPECT_NE(fetched.Output.find("imported 7,"), std::string::npos) << fetched.Output;
    }
    EXPECT_EQ(ReadFile(at.Path() / "ADDRESS.DAT"), book) << url;
    const std::string printFrom = url == xandikos.Root() ? url : url + "ann/friends/";
    const support::Ran printed = at.Run("print small --from " + printFrom + " -o labels.txt");
    ASSERT_EQ(printed.Status, 0) << printed.Output;
    EXPECT_EQ(ReadFile(at.Path() / "labels.txt"), labels) << url;
    // The password is nowhere in what was said or written.
    EXPECT_EQ(fetched.Output.find(Radicale::Secret), std::string::npos);
    for (const auto& [name, bytes] : at.Files()) EXPECT_EQ(bytes.find(Radicale::Secret), std::string::npos) << name;
  }
}

TEST_F(FromServers, ListDryRunAndTheUserFromTheUrl) {
  const support::Ran listed = run.Run("import --list " + radicale.Root());
  ASSERT_EQ(listed.Status, 0) << listed.Output;
  EXPECT_EQ(listed.Output, "Friends\t" + radicale.Root() + "ann/friends/\nWork\t" + radicale.Root() + "ann/work/\n");

  const support::Ran several = run.Run("import " + radicale.Root());
  EXPECT_EQ(several.Status, 64) << several.Output;
  EXPECT_NE(several.Output.find("--book NAME chooses one"), std::string::npos) << several.Output;

  // The user in the URL, the password from the .netrc entry of that user.
  run.Netrc("machine 127.0.0.1 login bo password x\nmachine 127.0.0.1 login ann password \"" +
            std::string(Radicale::Secret) + "\"\n");
  const std::string url = "http://ann@" + radicale.Root().substr(7) + "ann/work/";
  const support::Ran dry = run.Run("import --dry-run " + url);
  ASSERT_EQ(dry.Status, 0) << dry.Output;
  EXPECT_NE(dry.Output.find("dry run: would import 7,"), std::string::npos) << dry.Output;
  EXPECT_NE(dry.Output.find("Name,Street,City,State,Zip,Phone"), std::string::npos) << dry.Output;
  EXPECT_TRUE(run.Files().empty());
}

TEST_F(FromServers, EveryFaultSaysWhyAndChangesNothing) {
  WriteFile(run.Path() / "ADDRESS.DAT", support::book::NumberedBook(199));
  WriteFile(run.Path() / "ADDRESS.BAK", support::book::NumberedBook(1));
  const auto before = run.Files();
  const std::string friends = radicale.Root() + "ann/friends/";
  struct Case {
    const char* what;
    std::string Words;
    std::string Netrc;  // empty: the right one
    int Status;
    const char* Said;
  };
  const Case cases[] = {
      {"over the 201 addresses", friends, "", 65, "more new addresses than fit: the book holds 199 of 201"},
      {"a wrong password", friends, NetrcFor("wrong"), 77, "refused the user name and password"},
      {"no password and no terminal", "--user ann " + friends, "machine elsewhere login x password y\n", 77,
       "no terminal to ask the password of ann on: put it in ~/.netrc"},
      {"no user at all", friends, "machine elsewhere login x password y\n", 77,
       "--user NAME (or NAME@ in the URL) gives the user name"},
      {"a book not there", radicale.Root() + "ann/family/", "", 66, "is not there"},
      {"nothing listens", "http://127.0.0.1:1/", "", 69, "cannot reach 127.0.0.1"},
      {"plain http elsewhere", "http://dav.example.org/", "", 64, "plain http:// goes only to this machine"},
      {"a password in the URL", "https://ann:pw@localhost/", "", 64, "a password in the URL is not taken"},
      {"a vdir not there", "no-such-folder/", "", 66, "cannot open 'no-such-folder/'"},
  };
  for (const Case& c : cases) {
    run.Netrc(c.Netrc.empty() ? NetrcFor(Radicale::Secret) : c.Netrc);
    const support::Ran ran = run.Run("import " + c.Words);
    EXPECT_EQ(ran.Status, c.Status) << c.what << "\n" << ran.Output;
    EXPECT_NE(ran.Output.find(c.Said), std::string::npos) << c.what << "\n" << ran.Output;
    EXPECT_EQ(ran.Output.find("wrong"), std::string::npos) << c.what;
    EXPECT_EQ(run.Files(), before) << c.what;
  }

  // Another WrenLet holds the book.
  const support::Ran locked =
      support::RunShell("cd " + Quoted(run.Path().string()) + " && HOME=" + Quoted(run.Home().string()) +
                        " flock ADDRESS.LCK setsid -w " + WRENLET_BINARY + " import --partial " + friends + " 2>&1");
  EXPECT_EQ(locked.Status, 75) << locked.Output;
  auto withLock = before;
  withLock["ADDRESS.LCK"] = "";
  EXPECT_EQ(run.Files(), withLock);
  fs::remove(run.Path() / "ADDRESS.LCK");

  // --partial takes the two that fit.
  const support::Ran partial = run.Run("import --partial " + friends);
  EXPECT_EQ(partial.Status, 0) << partial.Output;
  EXPECT_NE(partial.Output.find("the book now holds 201 of 201"), std::string::npos) << partial.Output;
}

TEST_F(FromServers, CtrlCWhileTheServerIsSilentStopsWithNothingChanged) {
  WriteFile(run.Path() / "ADDRESS.DAT", support::book::NumberedBook(3));
  const auto before = run.Files();
  ASSERT_EQ(::kill(radicale.Pid(), SIGSTOP), 0);
  const support::Ran ran =
      support::RunShell("cd " + Quoted(run.Path().string()) + " && HOME=" + Quoted(run.Home().string()) + " && (" +
                        WRENLET_BINARY + " import " + radicale.Root() +
                        "ann/friends/ </dev/null >out 2>&1 & pid=$!; sleep 1; kill -INT $pid; wait $pid;"
                        " echo $?; cat out; rm out)");
  ::kill(radicale.Pid(), SIGCONT);
  EXPECT_TRUE(ran.Output.starts_with("130\n")) << ran.Output;
  EXPECT_NE(ran.Output.find("stopped by Ctrl-C while reading"), std::string::npos) << ran.Output;
  EXPECT_EQ(run.Files(), before);
}

TEST(FromServerOverTls, ASelfSignedCertificateNeedsCacert) {
  Radicale radicale(true);
  radicale.MakeBook("/ann/friends/", "Friends");
  radicale.Put("/ann/friends/", davtest::VdirCards("khard/vdir-v3"));
  Folder run;
  run.Netrc(NetrcFor(Radicale::Secret));
  const support::Ran refused = run.Run("import " + radicale.Root());
  EXPECT_EQ(refused.Status, 69) << refused.Output;
  EXPECT_NE(refused.Output.find("the certificate of localhost is not trusted"), std::string::npos) << refused.Output;
  EXPECT_TRUE(run.Files().empty());
  const support::Ran trusted = run.Run("import --cacert " + radicale.CaFile() + " " + radicale.Root());
  EXPECT_EQ(trusted.Status, 0) << trusted.Output;
  EXPECT_NE(trusted.Output.find("imported 7,"), std::string::npos) << trusted.Output;
}

// With no password in ~/.netrc it is asked on the terminal, without echo.
TEST_F(FromServers, ThePasswordIsAskedOnTheTerminalWithoutEcho) {
  e2e::Options options;
  options.Env.emplace_back("HOME", run.Home().string());
  run.Netrc("");
  e2e::Session s({WRENLET_BINARY, "import", "--user", Radicale::User, radicale.Root() + "ann/work/"}, options);
  ASSERT_TRUE(s.WaitForText("Password for ann at 127.0.0.1: ")) << s.Screen();
  s.Send(std::string(Radicale::Secret) + "\r");
  ASSERT_EQ(s.WaitExit(20000), 0) << s.Screen();
  EXPECT_TRUE(s.WaitForText("imported 7,")) << s.Screen();
  EXPECT_EQ(s.Output().find(Radicale::Secret), std::string::npos) << s.Output();
}

}  // namespace

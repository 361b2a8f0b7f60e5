// The settings file and the state file: what a rewrite keeps, what a
// failed write leaves, the names in keys, and the printing settings as the
// menus and the commands read them back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "print/destination.h"
#include "print/printer_settings.h"
#include "print/settings_file.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using print::Destination;
using print::PrinterSettings;
using print::SettingsFile;
using support::ForEachCase;

// Sets an environment variable for the test's length, or unsets it.
class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~Env() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class SettingsFiles : public ::testing::Test {
 protected:
  fs::path Path(const char* name) const { return dir_.Path() / "wrenlet" / name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.Path() / "wrenlet")) names.push_back(e.path().filename());
    return names;
  }
  support::TempDir dir_{"wrenlet-settings-test"};
};

TEST_F(SettingsFiles, ARewriteKeepsEveryLineItDoesNotChange) {
  fs::create_directories(Path("").parent_path());
  support::WriteFile(Path("a.conf"),
                     "# my own comment\n"
                     "destination = cups:office\n"
                     "\n"
                     "colour = blue\n"
                     "not a setting\n"
                     "destination = cups:again\n");
  SettingsFile f(Path("a.conf"), {"header"});
  std::string why;
  ASSERT_TRUE(f.Load(&why)) << why;
  EXPECT_EQ(f.Get("destination"), "cups:again");  // the last one read counts
  EXPECT_EQ(f.Get("colour"), "blue");
  EXPECT_EQ(f.Get("missing"), std::nullopt);
  f.Set("destination", "pdf:/tmp/x.pdf");
  f.Set("layout", "postal");
  f.Erase("colour");
  ASSERT_TRUE(f.Save(&why)) << why;
  EXPECT_EQ(support::ReadFile(Path("a.conf")),
            "# my own comment\n"
            "destination = pdf:/tmp/x.pdf\n"
            "\n"
            "not a setting\n"
            "layout = postal\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"a.conf"});  // no temporary file left
}

TEST_F(SettingsFiles, ANewFileBeginsWithItsHeaderInFoldersMadeForIt) {
  SettingsFile f(dir_.Path() / "deep" / "er" / "b.conf", {"first line", "second line"});
  std::string why;
  ASSERT_TRUE(f.Load(&why)) << why;  // missing: empty
  f.Set("key", "value");
  ASSERT_TRUE(f.Save(&why)) << why;
  EXPECT_EQ(support::ReadFile(dir_.Path() / "deep" / "er" / "b.conf"), "# first line\n# second line\nkey = value\n");
}

// Written whole or not at all: a write that cannot be finished leaves what
// was there and no temporary file.
TEST_F(SettingsFiles, AFailedWriteLeavesTheFileAsItWas) {
  struct Case {
    const char* what;
    fs::path path;
    void (*prepare)(const fs::path& path);
  } cases[] = {
      {"its place is a folder", Path("c.conf"), [](const fs::path& p) { fs::create_directories(p / "inside"); }},
      {"its folder is a file", Path("file") / "c.conf",
       [](const fs::path& p) { support::WriteFile(p.parent_path(), "a file\n"); }},
  };
  ForEachCase(cases, [&](const Case& c) {
    fs::create_directories(Path("").parent_path());
    c.prepare(c.path);
    SettingsFile f(c.path, {});
    f.Set("key", "value");
    std::string why;
    EXPECT_FALSE(f.Save(&why));
    EXPECT_NE(why.find(c.path.parent_path().filename().string()), std::string::npos) << why;
    for (const std::string& name : Names()) EXPECT_EQ(name.find(".conf."), std::string::npos) << name;
  });
}

TEST(SettingsText, NamesInKeysComeBackAsTheyWere) {
  for (const std::string name : {"plain", "a=b", "[x]", "#1", "100%", " lead", "trail ", "tab\there", "ünï"}) {
    const std::string escaped = print::Escape(name);
    EXPECT_EQ(escaped.find_first_of("=[]#"), std::string::npos) << escaped;
    EXPECT_NE(escaped.front(), ' ') << escaped;
    EXPECT_NE(escaped.back(), ' ') << escaped;
    EXPECT_EQ(print::Unescape(escaped), name);
  }
  // A '%' that starts no pair, as a hand-written file may have it.
  EXPECT_EQ(print::Unescape("100%.pdf"), "100%.pdf");
  EXPECT_EQ(print::Unescape("%4"), "%4");
}

TEST(SettingsText, OffsetsAreTenthsOfAMillimetreUpToFive) {
  struct Case {
    const char* what;
    const char* text;
    std::optional<double> mm;
  } cases[] = {
      {"half", "0.5", 0.5},
      {"negative", "-1.5", -1.5},
      {"whole", "5", 5.0},
      {"rounded", "2.04", 2.0},
      {"the edge", "-5.0", -5.0},
      {"too far", "5.1", std::nullopt},
      {"comma", "1,5", std::nullopt},
      {"word", "abc", std::nullopt},
      {"empty", "", std::nullopt},
      {"not finite", "nan", std::nullopt},
      {"blank after", "1 ", std::nullopt},
  };
  ForEachCase(cases, [](const Case& c) { EXPECT_EQ(print::ParseOffset(c.text), c.mm); });
  EXPECT_EQ(print::OffsetText(-0.0), "0.0");
  EXPECT_EQ(print::OffsetText(-1.5), "-1.5");
}

TEST_F(SettingsFiles, PrinterSettingsComeBackFromTheFilesInANewRun) {
  const fs::path config = Path("wrenlet.conf"), state = dir_.Path() / "state" / "wrenlet.state";
  const Destination pdf{Destination::Kind::PdfFile, "/srv/labels [new].pdf", {}};
  const std::string key = print::DestinationKey(pdf);
  EXPECT_EQ(key, "pdf:/srv/labels [new].pdf");
  {
    PrinterSettings s(config, state);
    std::string why;
    ASSERT_TRUE(s.Load(&why)) << why;
    EXPECT_EQ(s.ChosenDestination(), std::nullopt);
    EXPECT_EQ(s.NextCell(key, "Avery 5160"), 1);
    ASSERT_TRUE(s.ChooseDestination(pdf, &why)) << why;
    ASSERT_TRUE(s.SetSheet(key, "Avery 5163", &why)) << why;
    ASSERT_TRUE(s.SetOffset(key, {0.5, -2.0}, &why)) << why;
    ASSERT_TRUE(s.SetNextCell(key, "Avery 5163", 7, &why)) << why;
    ASSERT_TRUE(s.SetNextCell("cups:office", "Avery 5160", 12, &why)) << why;
  }
  PrinterSettings s(config, state);
  std::string why;
  ASSERT_TRUE(s.Load(&why)) << why;
  ASSERT_TRUE(s.ChosenDestination());
  EXPECT_EQ(s.ChosenDestination()->Is, Destination::Kind::PdfFile);
  EXPECT_EQ(s.ChosenDestination()->Name, pdf.Name);
  EXPECT_EQ(s.Sheet(key), "Avery 5163");
  EXPECT_EQ(s.Offset(key), (print::PageOffset{0.5, -2.0}));
  EXPECT_EQ(s.NextCell(key, "Avery 5163"), 7);
  EXPECT_EQ(s.NextCell("cups:office", "Avery 5160"), 12);
  EXPECT_EQ(s.NextCell("cups:office", "Avery 5163"), 1);
  // The next cell is the state file's, the rest the settings file's.
  EXPECT_EQ(support::ReadFile(state).find("destination"), std::string::npos);
  EXPECT_EQ(support::ReadFile(config).find("next-cell"), std::string::npos);
  Destination d = pdf;
  s.AddTo(d);
  EXPECT_EQ(d.Layout.Sheet, "Avery 5163");
  EXPECT_EQ(d.Layout.Offset, (print::PageOffset{0.5, -2.0}));
  d.Layout.Sheet = "Avery 5160";  // named by the environment or an option
  s.AddTo(d);
  EXPECT_EQ(d.Layout.Sheet, "Avery 5160");
}

// What another program wrote into the file since this one read it stays:
// each change reads the file again first.
TEST_F(SettingsFiles, AChangeKeepsWhatAnotherProgramWroteMeanwhile) {
  const fs::path config = Path("wrenlet.conf"), state = Path("wrenlet.state");
  PrinterSettings mine(config, state), theirs(config, state);
  std::string why;
  ASSERT_TRUE(mine.Load(&why) && theirs.Load(&why)) << why;
  ASSERT_TRUE(theirs.SetNextCell("cups:a", "Avery 5160", 4, &why)) << why;
  ASSERT_TRUE(mine.SetNextCell("cups:b", "Avery 5160", 9, &why)) << why;
  PrinterSettings after(config, state);
  ASSERT_TRUE(after.Load(&why)) << why;
  EXPECT_EQ(after.NextCell("cups:a", "Avery 5160"), 4);
  EXPECT_EQ(after.NextCell("cups:b", "Avery 5160"), 9);
}

// A settings file that cannot be written (its folder is a file here) keeps
// the change for the run all the same, and says why.
TEST_F(SettingsFiles, AChangeThatCannotBeKeptStillHoldsForTheRun) {
  support::WriteFile(dir_.Path() / "blocked", "a file\n");
  PrinterSettings s(dir_.Path() / "blocked" / "wrenlet.conf", dir_.Path() / "blocked" / "wrenlet.state");
  std::string why;
  ASSERT_TRUE(s.Load(&why)) << why;
  EXPECT_FALSE(s.SetSheet("cups:office", "Avery 5163", &why));
  EXPECT_NE(why.find("blocked"), std::string::npos) << why;
  EXPECT_FALSE(s.SetNextCell("cups:office", "Avery 5163", 4, &why));
  EXPECT_EQ(s.Sheet("cups:office"), "Avery 5163");
  EXPECT_EQ(s.NextCell("cups:office", "Avery 5163"), 4);
}

TEST_F(SettingsFiles, TheEnvironmentChoosesOverTheSettingsForOneRun) {
  const fs::path config = Path("wrenlet.conf");
  fs::create_directories(config.parent_path());
  support::WriteFile(config, "destination = cups:office\n");
  PrinterSettings s(config, Path("wrenlet.state"));
  std::string why;
  ASSERT_TRUE(s.Load(&why)) << why;
  struct Case {
    const char* what;
    const char* lpdest;
    const char* printFile;
    Destination::Kind is;
    const char* name;
  } cases[] = {
      {"the settings", nullptr, nullptr, Destination::Kind::Cups, "office"},
      {"LPDEST", "other", nullptr, Destination::Kind::Cups, ""},
      {"WRENLET_PRINT_FILE", nullptr, "run.pdf", Destination::Kind::PdfFile, "run.pdf"},
  };
  ForEachCase(cases, [&](const Case& c) {
    const Env printer("PRINTER", nullptr), lpdest("LPDEST", c.lpdest), file("WRENLET_PRINT_FILE", c.printFile);
    const Destination d = print::DestinationFromEnvironment(s);
    EXPECT_EQ(d.Is, c.is);
    EXPECT_EQ(d.Name, c.name);
  });
}

TEST(SettingsFolders, FromTheXdgVariablesElseFromHome) {
  struct Case {
    const char* what;
    const char* config;
    const char* state;
    const char* home;
    const char* wantConfig;
    const char* wantState;
  } cases[] = {
      {"the variables", "/x/conf", "/x/state", "/home/ann", "/x/conf/wrenlet", "/x/state/wrenlet"},
      {"HOME", nullptr, nullptr, "/home/ann", "/home/ann/.config/wrenlet", "/home/ann/.local/state/wrenlet"},
      {"a relative variable is not used", "conf", "", "/home/ann", "/home/ann/.config/wrenlet",
       "/home/ann/.local/state/wrenlet"},
      {"neither", nullptr, nullptr, nullptr, "", ""},
  };
  ForEachCase(cases, [](const Case& c) {
    const Env config("XDG_CONFIG_HOME", c.config), state("XDG_STATE_HOME", c.state), home("HOME", c.home);
    EXPECT_EQ(print::ConfigFolder(), fs::path(c.wantConfig));
    EXPECT_EQ(print::StateFolder(), fs::path(c.wantState));
  });
}

}  // namespace

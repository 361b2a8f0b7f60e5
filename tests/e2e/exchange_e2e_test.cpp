// `wrenlet import` beside the real program's menus in the same folder: while
// the menus have the book open in the Address Data menu, the import is
// refused and changes nothing; once the menus have left it, the import goes
// in, and the menus read the imported book the next time.
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/hardening_support.h"
#include "support/shell.h"

namespace {

namespace fs = std::filesystem;
using namespace hardening;

using support::Ran;

// The built program with these arguments; standard output and standard
// error together.
Ran Wrenlet(const std::string& args) {
  return support::RunShell(std::string("'") + WRENLET_BINARY + "' " + args + " 2>&1");
}

const std::vector<Address> Book = {
    {"Ann Archer", "1 Arrow Street", "Ashton", "AL", "35004", "205-555-0101"},
    {"Ben Baker", "22 Bread Lane", "Bakersfield", "CA", "93301", "661-555-0102"},
};

TEST(ExchangeBesideTheMenus, AnImportWhileTheMenusHoldTheBookIsRefused) {
  e2e::Options o;
  WithoutCups(o);
  o.Prepare = [](const std::string& dir) {
    WriteFile(fs::path(dir) / "ADDRESS.DAT", AddressBook(Book));
    WriteFile(fs::path(dir) / "new.csv", "Name,Street,City,State,Zip\r\nCy Cole,3 Coal Road,Carbon,PA,15001\r\n");
  };
  auto menus = Start(o);
  const fs::path dir = menus->Dir();
  const std::string before = ReadFile(dir / "ADDRESS.DAT");
  ASSERT_TRUE(menus->WaitFor([&] { return BarLine(*menus) != 0; }, ScreenWait)) << menus->Screen();
  menus->Send("D");
  ASSERT_TRUE(WaitText(*menus, "Reading 2 addresses.")) << menus->Screen();
  ASSERT_TRUE(WaitText(*menus, "Q = Quit")) << menus->Screen();

  const std::string import = "-C '" + dir.string() + "' import new.csv";
  Ran refused = Wrenlet(import);
  EXPECT_EQ(refused.Status, 75) << refused.Output;
  EXPECT_EQ(refused.Output,
            "wrenlet import: the address book is held by another WrenLet; nothing was imported (try again when it "
            "has let it go)\n");
  EXPECT_EQ(ReadFile(dir / "ADDRESS.DAT"), before);
  EXPECT_FALSE(fs::exists(dir / "ADDRESS.BAK"));
  // The export only reads: it works while the menus hold the book.
  Ran exported = Wrenlet("-C '" + dir.string() + "' export");
  EXPECT_EQ(exported.Status, 0) << exported.Output;
  EXPECT_NE(exported.Output.find("Ben Baker,22 Bread Lane,Bakersfield,CA,93301,661-555-0102\r\n"), std::string::npos)
      << exported.Output;

  menus->Send("Q");
  ASSERT_TRUE(menus->WaitFor([&] { return BarLine(*menus) != 0; }, ScreenWait)) << menus->Screen();
  Ran imported = Wrenlet(import);
  EXPECT_EQ(imported.Status, 0) << imported.Output;
  EXPECT_EQ(imported.Output, "imported 1, skipped 0 repeats, 0 cut, 0 transliterated; the book now holds 3 of 201\n");
  EXPECT_EQ(ReadFile(dir / "ADDRESS.BAK"), before);

  menus->Send("D");
  ASSERT_TRUE(WaitText(*menus, "Reading 3 addresses.")) << menus->Screen();
  menus->Send("Q");
  ASSERT_TRUE(menus->WaitFor([&] { return BarLine(*menus) != 0; }, ScreenWait)) << menus->Screen();
  menus->Send("\x03");
  EXPECT_EQ(menus->WaitExit(ExitWait), 255);
}

}  // namespace

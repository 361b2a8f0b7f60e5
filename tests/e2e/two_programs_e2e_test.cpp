// Two copies of the real program in one folder: while one is in the Address
// Data menu the other is refused the book with a red notice and stays at
// its main menu; once the first has left, the second adds to the book the
// first saved, so neither address is lost.  A holder killed outright leaves
// the book free.
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/hardening_support.h"

namespace {

namespace fs = std::filesystem;
using namespace hardening;

constexpr char InUse[] = "The address file is in use by another WrenLet";

const std::vector<Address> Book = {
    {"Ann Archer", "1 Arrow Street", "Ashton", "AL", "35004", "205-555-0101"},
    {"Ben Baker", "22 Bread Lane", "Bakersfield", "CA", "93301", "661-555-0102"},
};

// The first program, with the book in its folder.
std::unique_ptr<e2e::Session> First() {
  e2e::Options o;
  WithoutCups(o);
  o.Prepare = [](const std::string& dir) { WriteFile(fs::path(dir) / "ADDRESS.DAT", AddressBook(Book)); };
  return Start(o);
}

// A second program working in the first one's folder.
std::unique_ptr<e2e::Session> SecondIn(const std::string& dir) {
  e2e::Options o;
  WithoutCups(o);
  o.InChild = [dir] {
    if (chdir(dir.c_str()) != 0) _exit(126);
  };
  return Start(o);
}

void IntoAddressData(e2e::Session& s, int addresses) {
  ASSERT_TRUE(s.WaitFor([&] { return BarLine(s) != 0; }, ScreenWait)) << s.Screen();
  s.Send("D");
  ASSERT_TRUE(WaitText(s, "Reading " + std::to_string(addresses) + " addresses.")) << s.Screen();
  ASSERT_TRUE(WaitText(s, "Q = Quit")) << s.Screen();
}

// Adds one address and saves it when asked, back at the Address Data menu.
void AddAndSave(e2e::Session& s, const std::string& name, int addressesAfter) {
  s.Send("A");
  ASSERT_TRUE(WaitText(s, "Name    :")) << s.Screen();
  s.Send(name + "\r" + "1 New Road\rNewtown\rNY\r10001\r555-0000\r");
  ASSERT_TRUE(WaitText(s, "Add Another Address? (Y/N)")) << s.Screen();
  s.Send("N");
  ASSERT_TRUE(WaitText(s, "DO YOU WISH TO SAVE YOUR ADDRESSES?")) << s.Screen();
  s.Send("Y");
  ASSERT_TRUE(WaitText(s, "Writing " + std::to_string(addressesAfter))) << s.Screen();
  ASSERT_TRUE(WaitText(s, "Q = Quit")) << s.Screen();
}

void Leave(e2e::Session& s) {
  s.Send("Q");
  ASSERT_TRUE(s.WaitFor([&] { return BarLine(s) != 0; }, ScreenWait)) << s.Screen();
}

// The second program asks for the book, is told it is in use, and is back
// at its main menu once the notice is closed.
void Refused(e2e::Session& s) {
  s.Send("D");
  ASSERT_TRUE(WaitText(s, InUse)) << s.Screen();
  auto at = s.Find(InUse);
  ASSERT_TRUE(at);
  EXPECT_EQ(s.At(at->first, at->second).Bg, e2e::AnsiOf(4));  // red, as the program's refusals
  EXPECT_FALSE(s.Find("Reading")) << s.Screen();
  s.Send(" ");
  ASSERT_TRUE(s.WaitFor([&] { return BarLine(s) != 0 && !s.Find(InUse); }, ScreenWait)) << s.Screen();
}

void Stop(e2e::Session& s) {
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(ExitWait), 255);
  ExpectRestored(s);
}

TEST(TwoPrograms, TheSecondIsRefusedTheBookUntilTheFirstHasLeftIt) {
  auto first = First();
  IntoAddressData(*first, 2);
  auto second = SecondIn(first->Dir());
  ASSERT_TRUE(second->WaitFor([&] { return BarLine(*second) != 0; }, ScreenWait)) << second->Screen();
  Refused(*second);

  // The first adds and saves, and still has the book; once it has left the
  // menu, the second gets the book the first saved.
  AddAndSave(*first, "Cy First", 3);
  Refused(*second);
  Leave(*first);
  IntoAddressData(*second, 3);
  AddAndSave(*second, "Dee Second", 4);
  Leave(*second);

  const std::string book = ReadFile(fs::path(first->Dir()) / "ADDRESS.DAT");
  ASSERT_EQ(book.size(), 5 * 137u);
  EXPECT_EQ(book[1], 4);
  EXPECT_NE(book.find("Cy First"), std::string::npos) << "the first program's address was lost";
  EXPECT_NE(book.find("Dee Second"), std::string::npos);
  Stop(*first);
  Stop(*second);
  EXPECT_EQ(Listing(first->Dir()), (std::vector<std::string>{"ADDRESS.BAK", "ADDRESS.DAT"}));
}

TEST(TwoPrograms, AHolderKilledOutrightLeavesTheBookFree) {
  auto first = First();
  IntoAddressData(*first, 2);
  first->Signal(SIGKILL);
  ASSERT_EQ(first->WaitExit(ExitWait), 128 + SIGKILL);
  auto second = SecondIn(first->Dir());
  IntoAddressData(*second, 2);
  EXPECT_FALSE(second->Find(InUse));
  Stop(*second);
}

}  // namespace

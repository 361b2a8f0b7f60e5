// The address book through the real program: a book copied from a DOS disk is
// found and listed, and a damaged book stops the program with the terminal given back.
#include <gtest/gtest.h>

#include "e2e/hardening_support.h"

namespace {

TEST(AddressBookE2e, ABookCopiedFromADosDiskIsFoundAndListed) {
  e2e::Options o;
  hardening::WithoutCups(o);
  o.Prepare = [](const std::string& dir) {
    hardening::WriteFile(dir + "/address.dat",  // as copied from a DOS disk
                         hardening::AddressBook({{"Ann Lee", "1 Main St", "Springfield", "IL", "62701", "555-0100"},
                                                 {"Bob Ray", "9 Elm Rd", "Shelbyville", "IL", "62565", "555-0199"}}));
  };
  auto s = hardening::Start(o);
  ASSERT_TRUE(hardening::WaitBar(*s, 1)) << s->Screen();
  s->Send("D");
  ASSERT_TRUE(hardening::WaitText(*s, "Reading 2")) << s->Screen();
  s->Send("L");
  ASSERT_TRUE(hardening::WaitText(*s, "Bob Ray/9 Elm Rd/Shelbyville/IL/62565/555-0199")) << s->Screen();
  EXPECT_TRUE(s->Find("Ann Lee/1 Main St/Springfield/IL/62701/555-0100")) << s->Screen();
  s->Send("x");
  s->Send("Q");
  ASSERT_TRUE(hardening::WaitBar(*s, 1)) << s->Screen();
  s->Send("E");
  ASSERT_TRUE(hardening::WaitText(*s, hardening::ExitNotice)) << s->Screen();
  s->Send("x");
  EXPECT_EQ(s->WaitExit(hardening::ExitWait), 0);
  hardening::ExpectRestored(*s);
}

TEST(AddressBookE2e, AShortBookStopsWithError100AndTheTerminalGivenBack) {
  e2e::Options o;
  hardening::WithoutCups(o);
  std::string book = hardening::AddressBook({{"Ann Lee", "1 Main St", "Springfield", "IL", "62701", "555-0100"},
                                             {"Bob Ray", "9 Elm Rd", "Shelbyville", "IL", "62565", "555-0199"}});
  book.resize(book.size() - 40);  // the header promises two whole records
  o.Prepare = [&](const std::string& dir) { hardening::WriteFile(dir + "/ADDRESS.DAT", book); };
  auto s = hardening::Start(o);
  ASSERT_TRUE(hardening::WaitBar(*s, 1)) << s->Screen();
  s->Send("D");
  EXPECT_EQ(s->WaitExit(hardening::ExitWait), 100);
  hardening::ExpectRestored(*s);
  EXPECT_NE(hardening::AfterRestore(*s).find("Runtime error 100: read past end of ADDRESS.DAT\n"), std::string::npos)
      << hardening::AfterRestore(*s);
  EXPECT_EQ(hardening::ReadFile(s->Dir() + "/ADDRESS.DAT"), book);  // nothing written over it
}

}  // namespace

// The codes that stand for typed characters the PC has no key for: the line
// editor and the entry field take them as text, and the readers that take
// keys as commands (a menu, a question) pass over them.
#include <functional>
#include <string>
#include <string_view>

#include "fixture.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "popup/dialogs.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;

using headless::Outcome;
using support::ForEachCase;

namespace {

class TextOnlyKeys : public Headless {};

void DeliverText(std::string_view text) {
  for (char c : text) machine::DeliverText(static_cast<std::uint8_t>(c));
}

TEST_F(TextOnlyKeys, TextInputTakesThemAndCommandsPassOverThem) {
  struct Case {
    const char* what;
    std::function<std::string()> read;  // what the reader made of the text, then Enter and n
    std::string want;
  };
  const Case cases[] = {
      {"the line editor",
       [] {
         std::string s;
         ReadText(s, 80);
         return s;
       },
       "Lukasz Z?lc EY"},
      {"an entry field", [] { return std::string(EntryField(5, 5, 30).Str()); }, "Lukasz Z?lc EY"},
      {"a menu: E is no choice",
       [] {
         PopupItems[1] = " L = Labels ";
         PopupItems[2] = " E = Exit Program ";
         MenuChoice = 1;
         ShowMenu(-1, 10);
         return std::string(1, static_cast<char>(LastKey)).append(std::to_string(MenuChoice));
       },
       "\r1"},
      {"a yes/no question: Y is no answer",
       [] {
         PopupItems[1] = "Do you want Sound (Y/N)";
         AskYesNo(-1, 5);
         return std::string(Response);
       },
       "N"},
  };
  ForEachCase(cases, [&](const Case& c) {
    m.ClearScript();
    m.Key(key::Enter).Key('n');
    DeliverText("Lukasz Z?lc EY");
    std::string got;
    EXPECT_EQ(m.Run([&] { got = c.read(); }), Outcome::Returned);
    EXPECT_EQ(got, c.want);
    EXPECT_FALSE(machine::TextInput()) << "still reading text after the reader returned";
  });
}

// Typed ahead behind a menu's letter, they wait for the field the menu opens.
TEST_F(TextOnlyKeys, TypedAheadTheyWaitForTheText) {
  machine::DeliverKey('A');
  DeliverText("Lodz");
  m.Key(key::Enter);
  std::string got;
  std::uint8_t first = 0;
  ASSERT_EQ(m.Run([&] {
    first = GetKey();
    got = EntryField(5, 5, 30).Str();
  }),
            Outcome::Returned);
  EXPECT_EQ(first, 'A');
  EXPECT_EQ(got, "Lodz");
}

}  // namespace

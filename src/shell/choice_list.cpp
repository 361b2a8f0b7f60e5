#include "shell/choice_list.h"

#include "platform/keys.h"
#include "popup/popup.h"

namespace shell {

using namespace platform;
using namespace popup;

namespace {

// Keeps the caller's MenuChoice across the lists a line of its menu shows.
class KeptChoice {
 public:
  KeptChoice() : kept_(MenuChoice) {}
  ~KeptChoice() { MenuChoice = kept_; }
  KeptChoice(const KeptChoice&) = delete;
  KeptChoice& operator=(const KeptChoice&) = delete;

 private:
  std::uint8_t kept_;
};

void Fill(const std::vector<ChoiceLine>& lines) {
  for (std::size_t i = 0; i < lines.size() && i < MaxItems; ++i) PopupItems[i + 1] = lines[i].Text;
}

bool CanChoose(const std::vector<ChoiceLine>& lines, int line) {
  return line >= 1 && line <= static_cast<int>(lines.size()) && lines[static_cast<std::size_t>(line - 1)].Choosable;
}

int FirstChoosable(const std::vector<ChoiceLine>& lines) {
  for (int line = 1; line <= static_cast<int>(lines.size()); ++line)
    if (CanChoose(lines, line)) return line;
  return 1;
}

}  // namespace

int ChooseLine(const std::vector<ChoiceLine>& lines, int first, int x, int y) {
  const KeptChoice kept;
  MenuChoice = static_cast<std::uint8_t>(first);
  for (;;) {
    Fill(lines);
    ShowMenu(x, y);
    if (LastKey == key::Enter && CanChoose(lines, MenuChoice)) return MenuChoice;
    if (LastKey == key::Esc) return 0;
    for (int line = 1; line <= static_cast<int>(lines.size()); ++line) {
      const ChoiceLine& l = lines[static_cast<std::size_t>(line - 1)];
      if (l.Letter != 0 && l.Letter == LastKey && l.Choosable) return line;
    }
  }
}

int ChooseNarrowing(std::string& filter, const LinesFor& makeLines, int first, int x, int y) {
  const KeptChoice kept;
  std::vector<ChoiceLine> lines = makeLines(filter);
  MenuChoice = static_cast<std::uint8_t>(first);
  for (;;) {
    Fill(lines);
    ShowMenu(x, y);
    if (LastKey == key::Enter && CanChoose(lines, MenuChoice)) return MenuChoice;
    if (LastKey == key::Esc) return 0;
    if (LastKey == key::Backspace && !filter.empty()) {
      filter.pop_back();
    } else if (LastKey > key::Space && LastKey < key::Del) {
      filter += static_cast<char>(LastKey);
    } else {
      continue;
    }
    lines = makeLines(filter);
    MenuChoice = static_cast<std::uint8_t>(FirstChoosable(lines));
  }
}

}  // namespace shell

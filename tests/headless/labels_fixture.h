// Shared pieces of the label tests: the shell's colour scheme, printer
// output built line by line, and the keys that answer an entry screen.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "fixture.h"
#include "labels/label_lines.h"
#include "platform/keys.h"
#include "shell/main_menu.h"

namespace labels_test {

// Each line as the printer receives it: the text, then CR LF.
inline std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

inline std::string Times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

inline std::string Blanks(int n) { return std::string(n, ' '); }

// One large address label, written out from the top of the stock.
inline std::string LargeAddress(const std::vector<std::string>& ret, const std::vector<std::string>& to) {
  return Lines({"", "", "", ret[0], ret[1], ret[2], Blanks(6) + ret[3], "", "",                          //
                "", Blanks(12) + to[0], Blanks(12) + to[1], Blanks(12) + to[2], Blanks(20) + to[3], "",  //
                "", "", ""});
}

// One small address label: the "To" block alone.
inline std::string SmallAddress(const std::vector<std::string>& to) {
  return Lines({"", Blanks(12) + to[0], Blanks(12) + to[1], Blanks(12) + to[2], Blanks(20) + to[3], ""});
}

inline int CountLines(const std::string& printed) {
  int n = 0;
  for (std::size_t i = 0; i + 1 < printed.size(); ++i) n += printed[i] == '\r' && printed[i + 1] == '\n';
  return n;
}

// The program's own scheme, as the shell sets it at start-up.
class LabelFixture : public Headless {
 protected:
  LabelFixture() { shell::SetShellColours(); }
  // A fresh script and a fresh toolkit, as after a run that ran out of input
  // inside a dialog; the label lines, the files and the printer's bytes stay.
  void Again() {
    m.ClearScript();
    popup::ResetState();
    shell::SetShellColours();
  }
  // Each text typed as one console line, ended with Enter.
  void Answer(std::initializer_list<std::string> lines) {
    for (const auto& l : lines) m.Type(l).Key(platform::key::Enter);
  }
};

}  // namespace labels_test

#include "addressbook/exchange/messages.h"

#include <algorithm>

#include "addressbook/exchange/text_codec.h"

namespace addressbook {

std::string Place::Text() const {
  std::string s = File;
  if (!Where.empty()) s += ": " + Where;
  if (!Label.empty()) s += " '" + Label + "'";
  return s;
}

void MessageLog::Add(Severity level, const Place& at, std::string_view text) {
  // Names and values come from the files: a control character in one must
  // not reach the terminal the messages are read on.
  messages_.push_back({level, PrintableText(at.Text()), PrintableText(text)});
}

int MessageLog::Count(Severity level) const {
  return static_cast<int>(
      std::count_if(messages_.begin(), messages_.end(), [level](const Message& m) { return m.Level == level; }));
}

void MessageLog::Append(const MessageLog& other) {
  messages_.insert(messages_.end(), other.messages_.begin(), other.messages_.end());
}

std::string FormatMessage(const Message& m, bool strict) {
  bool error = m.Level == Severity::Error || (strict && m.Level == Severity::Warning);
  std::string line = m.At;
  if (!line.empty()) line += ": ";
  if (error) line += "error: ";
  return line + m.Text;
}

}  // namespace addressbook

#include "addressbook/exchange/messages.h"

#include <utility>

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
  Message m{level, PrintableText(at.Text()), PrintableText(text)};
  ++counts_[static_cast<std::size_t>(level)];
  if (sink_) sink_(m);
  else messages_.push_back(std::move(m));
}

std::string FormatMessage(const Message& m, bool strict) {
  bool error = m.Level == Severity::Error || (strict && m.Level == Severity::Warning);
  std::string line = m.At;
  if (!line.empty()) line += ": ";
  if (error) line += "error: ";
  return line + m.Text;
}

}  // namespace addressbook

// What reading, mapping and planning an import have to say: one line each,
// naming the file, the line or card, and the contact.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace addressbook {

enum class Severity {
  Note,     // told, nothing lost (a repeat skipped)
  Warning,  // imported, but not as written (a cut, a transliteration); an error under --strict
  Error,    // the import is refused
};

// Always one line of valid UTF-8 without control characters, whatever the
// files held.
struct Message {
  Severity Level;
  std::string At;    // "contacts.vcf: card 3 'Acme GmbH'"; may be empty
  std::string Text;  // "Phone cut to 15: \"+49 30 5550100 \""
};

// Where a contact came from, for the start of its messages.
struct Place {
  std::string File;   // as named on the command line; "-" is standard input
  std::string Where;  // "card 3", "line 5"; empty for the file as a whole
  std::string Label;  // the contact's name as read, UTF-8; may be empty

  // "file: card 3 'Name'", or as much of it as is known.
  std::string Text() const;
};

// Where each message goes as it is made, instead of being kept: an import
// of a long file says what it has to say without holding it all.
using MessageSink = std::function<void(const Message&)>;

class MessageLog {
 public:
  MessageLog() = default;
  explicit MessageLog(MessageSink sink) : sink_(std::move(sink)) {}

  void Add(Severity level, const Place& at, std::string_view text);
  void Note(const Place& at, std::string_view text) { Add(Severity::Note, at, text); }
  void Warn(const Place& at, std::string_view text) { Add(Severity::Warning, at, text); }
  void Fail(const Place& at, std::string_view text) { Add(Severity::Error, at, text); }

  // The messages kept: all of them, or none when they went to a sink.
  const std::vector<Message>& All() const { return messages_; }
  int Count(Severity level) const { return counts_[static_cast<std::size_t>(level)]; }

 private:
  MessageSink sink_;
  std::vector<Message> messages_;
  std::array<int, 3> counts_{};
};

// The line as printed on standard error, "At: Text"; an error says so after
// its place ("At: error: Text"), and under --strict so does a warning.
std::string FormatMessage(const Message& m, bool strict);

}  // namespace addressbook

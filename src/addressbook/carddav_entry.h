// The seam to the CardDAV plugin, libwrenlet-carddav.so: the network code
// with libcurl and libxml2, loaded only when a source is a URL, so that the
// menus and file imports map neither.  A request goes in, a result comes
// out; nothing else crosses, and both sides are built together.
//
// The password crosses as a pointer to the caller's buffer: the plugin
// hands it to libcurl and keeps no copy of its own, and no message it makes
// ever holds it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/plugins.h"

namespace addressbook {

inline constexpr char CardDavPluginFile[] = "libwrenlet-carddav.so";

// The bounds on a server, as wrenlet(1) and `import --help` give them.
// clang-format off
inline constexpr long ConnectSeconds = 10;            // to have a connection (and TLS) up
inline constexpr long StallSeconds = 20;              // an answer that sends nothing for this long is given up
inline constexpr long AnswerSeconds = 120;            // the whole of one answer
inline constexpr std::size_t MaxAnswerBytes = 16 << 20;  // one answer, 16 MiB
inline constexpr int CardsPerReport = 50;             // hrefs in one addressbook-multiget
inline constexpr int MaxRedirects = 5;
// clang-format on

struct CardDavRequest {
  std::string Url;                 // https://, or http:// to a loopback address; no user name or password in it
  std::string User;                // empty: no credentials are sent
  const char* Password = nullptr;  // nullptr: none known yet (the server may not ask)
  std::string CaFile;              // certificates to trust beside the system's; empty: the system's alone
  std::string Book;                // the address book's name; empty: the only one there
  bool ListOnly = false;           // find the address books and fetch no card

  long ConnectTimeout = ConnectSeconds;
  long StallTimeout = StallSeconds;
  long AnswerTimeout = AnswerSeconds;
  std::size_t AnswerLimit = MaxAnswerBytes;
  int Batch = CardsPerReport;

  // The cards fetched so far of all there are; called from the one thread
  // that called the plugin.
  std::function<void(int fetched, int total)> Progress;
  // Asked between answers and at least once a second while one comes: true
  // gives up at once.
  std::function<bool()> Stop;
};

struct CardDavBook {
  std::string Url;   // of the collection
  std::string Name;  // its display name, else the last part of its path
};

struct CardDavCard {
  std::string Url;   // where it was read, for messages
  std::string Text;  // the vCard as the server sent it
};

enum class CardDavFault {
  None,
  NeedsPassword,   // the server asks for credentials and no password was given
  Refused,         // the credentials were refused, or the server forbids the book
  Unreachable,     // no connection, no answer in time, an untrusted certificate, a server error
  NotFound,        // the URL or the book named is not there
  NotAddressBook,  // the answer is not a CardDAV address book (or too large)
  Ambiguous,       // several address books and none named: Books lists them
  Stopped,         // Stop said so
};

struct CardDavResult {
  CardDavFault Fault = CardDavFault::None;
  std::string Message;             // what went wrong, one line naming the URL; never the password
  std::vector<CardDavBook> Books;  // with ListOnly, Ambiguous or NotFound for a book named: those found
  CardDavBook Read;                // the address book the cards are from
  std::vector<CardDavCard> Cards;  // in the order of their names
};

}  // namespace addressbook

// Runs the request; never throws.
WRENLET_PLUGIN_ENTRY void wrenlet_carddav_fetch(const addressbook::CardDavRequest* request,
                                                addressbook::CardDavResult* result);

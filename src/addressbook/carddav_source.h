// A CardDAV address book as a source of contacts: the URL checked before
// anything is sent, the plugin loaded at its first use, and the user's
// credentials found for it: the user from --user or the URL, the password
// from ~/.netrc or, once the server asks, from the terminal.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "addressbook/carddav_entry.h"

namespace addressbook {

// An operand that names a server rather than a file: http:// or https://.
bool IsUrlSource(std::string_view operand);

struct SourceUrl {
  std::string Scheme;  // "http" or "https"
  std::string User;    // from "user@", decoded; empty when none
  std::string Host;    // as written, [brackets] kept for IPv6
  std::string Url;     // the URL without the user
};

// False with why set for a URL the program does not send to: another
// scheme, no host, a password in it (it would be on the command line), or
// plain http:// to anything but a loopback address.
bool ParseSourceUrl(std::string_view text, SourceUrl& url, std::string* why);

struct CardDavSource {
  std::string Url;     // as given
  std::string User;    // --user; else the URL's
  std::string CaFile;  // --cacert
  std::string Book;    // --book
  bool ListOnly = false;
  std::function<void(int fetched, int total)> Progress;
  std::function<bool()> Stop;
};

// The address books (ListOnly) or the cards of one, through the plugin;
// the URL must have passed ParseSourceUrl.  A plugin that cannot be loaded
// is Unreachable, with the loader's reason.
CardDavResult ReadCardDav(const CardDavSource& source);

}  // namespace addressbook

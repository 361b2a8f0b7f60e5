// Where `wrenlet import` and `print --from` read contacts from: a file, "-"
// for standard input, a folder (a vdir: each *.vcf in it), or the URL of a
// CardDAV server.  Each source becomes documents for the one reading path,
// a card or a file each, named for messages as "DIR/abc.vcf" or
// "https://host/.../abc.vcf".
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/exchange/contact_reading.h"

namespace cli {

// What a server source needs besides its URL.
struct ServerOptions {
  std::string User;    // --user; else the URL's
  std::string CaFile;  // --cacert
  std::string Book;    // --book
};

// The usage problem of an operand that is a URL the program does not send
// to (plain http:// elsewhere than this machine, a password in it); empty
// when there is none.
std::string SourceProblem(const std::string& operand);

// The documents of the sources, in order: a file or standard input open for
// reading as a stream, a card of a folder or a server whole; the files
// opened here are closed again however the reading ends.
class SourceDocuments {
 public:
  SourceDocuments() = default;
  SourceDocuments(const SourceDocuments&) = delete;
  SourceDocuments& operator=(const SourceDocuments&) = delete;
  ~SourceDocuments();

  std::vector<addressbook::ImportFile> Files;
};

// Opens or reads every source into `documents`, in order.  While a server is read, the
// count of its cards shows on a terminal's standard error and Ctrl-C or
// SIGTERM stop it.  The exit code: 0, or after saying why on err as `who`
// with `nothing` ("nothing was imported") after it: 66 for a file, folder,
// book or URL that is not there, 65 for an answer that is not an address
// book, 69 for a server that cannot be reached or does not answer in time,
// 77 for credentials refused, 64 for a server of several books and none
// chosen, 128 + the signal when stopped.
int ReadSources(const std::vector<std::string>& sources, const ServerOptions& server, std::string_view who,
                std::string_view nothing, SourceDocuments& documents, std::FILE* err);

// `wrenlet import --list URL`: the server's address books on out, one a
// line as "NAME<TAB>URL"; the exit code as for ReadSources.
int ListBooks(const std::string& url, const ServerOptions& server, std::string_view who, std::FILE* out,
              std::FILE* err);

}  // namespace cli

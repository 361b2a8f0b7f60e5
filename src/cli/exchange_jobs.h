// The jobs of `wrenlet import` and `wrenlet export`, on the book of the
// current folder: what the command line has parsed goes in, the exit code
// (0 or a sysexits number) comes out, and everything said goes to the two
// streams.  Neither touches the terminal.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/exchange/import_plan.h"
#include "cli/import_sources.h"

namespace cli {

struct ImportRequest {
  std::vector<std::string> Files;  // files, "-" for standard input, folders (vdirs), URLs of CardDAV servers
  addressbook::ImportOptions Options;
  ServerOptions Server;
};

// Reads the sources (import_sources.h), then takes the book's lock, reads
// the book, plans the import and, unless it is refused or a dry run, saves
// the book through the program's crash-safe save (ADDRESS.BAK then holds
// the book as it was) and lets the lock go.  A dry run neither locks nor
// changes any file.  The messages, one a line, and the summary go to err; a
// dry run lists the addresses it would add on out.
int RunImport(const ImportRequest& request, std::FILE* out, std::FILE* err);

struct ExportRequest {
  addressbook::ExchangeFormat Format =
      addressbook::ExchangeFormat::Detect;  // Detect: vCard for a FILE named *.vcf or *.vcard, else CSV
  std::string File;                         // empty: standard output
  bool Bom = false;                         // CSV: a UTF-8 byte order mark first
};

// Writes the book as it stands (a save in progress elsewhere is seen whole
// or not at all) without taking the lock.  A FILE is written whole or not
// at all: a temporary file beside it, renamed over it once complete.
int RunExport(const ExportRequest& request, std::FILE* out, std::FILE* err);

// The names under which the country written `name` (a name or a code) may
// be written on an address: for a country the postal layout knows, its
// names in English and its own languages and its codes; else `name` alone;
// none for an empty name.
std::vector<std::string> CountryNames(std::string_view name);

// The names of the country of the user's locale (LC_ALL, else LC_ADDRESS,
// else LANG); none for the C locale.
std::vector<std::string> LocaleCountryNames();

}  // namespace cli

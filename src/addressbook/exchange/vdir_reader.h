// A vdir, the folder khard and vdirsyncer keep an address book in: every
// *.vcf file in it (one contact each, or several), in the order of their
// names, each one document for the vCard reader.  Hidden files (a sync
// program's temporary ones) and sub-folders are not read.
#pragma once

#include <string>
#include <vector>

#include "addressbook/exchange/import_plan.h"

namespace addressbook {

// Appends the folder's cards to `files`, named "DIR/abc.vcf"; false with
// why set when the folder or one of its files cannot be read.
bool ReadVdir(const std::string& dir, std::vector<ImportFile>& files, std::string* why);

}  // namespace addressbook

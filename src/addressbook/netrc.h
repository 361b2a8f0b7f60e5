// The credentials of ~/.netrc, the file curl, ftp, git and mail programs
// share: "machine HOST login USER password SECRET", a "default" entry for
// every other host, "macdef" macros skipped, values in double quotes with
// backslash escapes.  Only the password is taken from it where the
// user is known; with no user named, its login as well.
#pragma once

#include <string>
#include <string_view>

#include "addressbook/password.h"

namespace addressbook {

// The first entry for `host` (a "default" entry when no machine matches)
// whose login is `user`, or any login when `user` is empty.  False, with
// nothing set, when there is none or it has no password.
bool FindNetrcEntry(std::string_view text, std::string_view host, std::string_view user, std::string& login,
                    Password& password);

// The same in $HOME/.netrc; false when there is no such file.
bool LookUpNetrc(std::string_view host, std::string_view user, std::string& login, Password& password);

}  // namespace addressbook

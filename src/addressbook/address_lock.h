// One program at a time changes the book: an advisory lock on the file
// ADDRESS.LCK beside it, which the Address Data menu holds from loading the
// book to leaving the menu and an import from reading the book to saving
// it.  The kernel drops the lock when its program ends in any way, so a
// program that was killed never blocks the next one.  Letting go removes
// the file, so a folder no program works in holds only the book.  Readers
// that change nothing (export, viewing, printing) do not take it.
#pragma once

namespace addressbook {

inline constexpr const char* LockFileName = "ADDRESS.LCK";

enum class LockResult {
  Taken,        // this program holds the book (also when it held it already)
  Busy,         // another program holds it
  Unavailable,  // no lock file can be made here (a read-only folder): nobody can save here either
};

// Takes the lock on the book in the current folder without waiting.
LockResult LockAddressBook();
// Lets the book go; nothing when it is not held.
void UnlockAddressBook();
bool AddressBookLocked();

}  // namespace addressbook

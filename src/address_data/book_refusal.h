// What the Address Data screens say of a book they may not change: one that
// exists but cannot be opened for reading and writing (its mode or owner, a
// read-only file system, a folder of that name).  For that visit the book
// is read-only: listing, viewing and printing work, nothing changes it.
#pragma once

namespace address_data {

// As the menu opens on such a book: a red notice naming the file and why,
// and what still works.  Nothing when the book may be changed.
void ShowReadOnlyBook();

// Adding, editing and saving ask this first: on a read-only book a red
// notice names the file and why, and the answer is true (the operation
// then does nothing).  False when the book may be changed.
bool RefuseChange();

}  // namespace address_data

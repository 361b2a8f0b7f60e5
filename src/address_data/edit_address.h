// Editing single addresses of the book by record number, field by field.
#pragma once

namespace address_data {

// Offers each field of the records whose numbers are typed for change.
// Every change is saved at once by the book's crash-safe save, so that
// ADDRESS.BAK holds the book as it was before the edit; addresses added
// and not saved stay in the table, unsaved.  A read-only book is refused.
void EditAddress();

}  // namespace address_data

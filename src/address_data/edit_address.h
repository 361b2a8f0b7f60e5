// Editing single addresses of the file by record number, field by field.
#pragma once

namespace address_data {

// Offers each field of the records whose numbers are typed for change,
// writing every change to the file at once; reloads the table at the end.
void EditAddress();

}  // namespace address_data

// Viewing single addresses of the file by record number.
#pragma once

namespace address_data {

// Shows the addresses whose numbers are typed until 0 is; a number the file
// does not hold is refused.
void ViewAddress();

}  // namespace address_data

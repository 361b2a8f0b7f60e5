// The book listed page by page.
#pragma once

namespace address_data {

// Lists the table 17 addresses a page, each later page opening with the
// address that closed the page before.
void ListAddresses();

}  // namespace address_data

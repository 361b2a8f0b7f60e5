// The book listed page by page.
#pragma once

namespace addressbook {

// Lists the table 17 addresses a page, each later page opening with the
// address that closed the page before.
void ListAddresses();

}  // namespace addressbook

// A CardDAV address book found from what the user knows and its cards
// fetched: the URL's own collection when it is an address book, else the
// books of the user's address-book home, found through the URL or
// /.well-known/carddav (RFC 6764), the user's principal and its
// addressbook-home-set (RFC 6352); the cards through addressbook-multiget
// in batches, by GET where a server does not give them so.
#pragma once

#include "addressbook/carddav_entry.h"

namespace addressbook {

void FetchCardDav(const CardDavRequest& request, CardDavResult& result);

}  // namespace addressbook

#include "addressbook/address_menu.h"

#include "popup/events.h"
#include "popup/popup.h"

// Until the address book exists the entry goes straight back.
void AddressDataMenu() { LastKey = EvCancel; }

// The Address Data menu: adding, listing, saving, viewing and editing
// addresses, and printing labels from them.
#pragma once

void AddressDataMenu();

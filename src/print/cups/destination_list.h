// The CUPS destinations as the Printer menu lists them: each one's name,
// whether it is the user's default, and what a run of each stock would
// print on it, as the CUPS printer would choose at its first label.
#pragma once

#include <string>
#include <vector>

#include "print/print_options.h"
#include "print/printer_choices.h"

namespace print {

// Every destination of the server every CUPS client would use.
bool ListDestinations(const PrintOptions& layout, std::vector<DestinationFacts>* out, std::string* why);
// One destination by name, or with nullptr the user's default.
bool DescribeDestination(const char* name, const PrintOptions& layout, DestinationFacts* out, std::string* why);

}  // namespace print

// The prepared jobs of the renderer as the menus see them (see
// print/printer_choices.h): what a run of each stock would be on a
// destination, and the installed sheet templates.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "print/printer_choices.h"
#include "print/render/prepared_job.h"

namespace print {

// Plans a run of each stock with `prepare` (which returns what PrepareJob
// returns) into out's Small and Large, and the paper of the sheets either
// goes on.
using PrepareFor = std::function<bool(LabelStock stock, PreparedJob* job, std::string* why)>;
void PlanBothStocks(const PrepareFor& prepare, DestinationFacts* out);

}  // namespace print

// The Labels menu: typed-in labels of the four kinds.
#pragma once

namespace labels {

void LabelsMenu();

}  // namespace labels

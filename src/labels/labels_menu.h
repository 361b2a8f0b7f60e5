// The Labels menu: typed-in labels of the four kinds.
#pragma once

void LabelsMenu();

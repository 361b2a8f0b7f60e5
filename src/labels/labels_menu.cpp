#include "labels/labels_menu.h"

#include "popup/events.h"
#include "popup/popup.h"

// Until the label screens exist the entry goes straight back.
void LabelsMenu() { LastKey = EvCancel; }

// The entry screens of the two address labels.
#pragma once

namespace labels {

// Clears the page and reads the return address into Lines 1 to 4; the cursor
// ends at column 1, row 7.
void EnterReturnAddress();
// Reads the "To" address into Lines 5 to 8 from the cursor on, on whatever
// page is there.
void EnterToAddress();

}  // namespace labels

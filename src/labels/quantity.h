// The question before every label run: how many copies.
#pragma once

namespace labels {

// Asks for the number of labels and answers with the printer notice (any
// non-zero number, negative ones too) or the red invalid-response notice.
// Leaves the typed answer in Response for ResponseNumber, LastKey at what
// closed the notice, BoxBg at 2, and prints nothing.
void AskQuantity();

}  // namespace labels

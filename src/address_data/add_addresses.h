// Adding addresses to the table, one entry page each, and the save question
// at the end.
#pragma once

namespace address_data {

// Reads new addresses until the user says no more (or the book is full),
// then offers to save.  Leaves LastKey at what answered the last question.
void AddAddresses();

}  // namespace address_data

// Which records a batch prints: a list such as "1-20,35,40-" of record
// numbers as the Address Data screens show them (1 to the count), single
// numbers and ranges, a range with no end running to the last record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace addressbook {

struct RecordRange {
  int First = 1;
  int Last = 0;  // 0: to the last record of the book
};

// The ranges of `text` in the order written.  False, with the problem in
// words, when it is not such a list (an empty part, a word that is no
// number, a range that runs backwards, a number from 0 down).
bool ParseSelection(std::string_view text, std::vector<RecordRange>& ranges, std::string* why);

// The record numbers the ranges name in a book of `count` records, in order,
// a record named twice printed twice.  False, with the problem naming the
// first number outside 1 to count, when there is one; `holder` is what the
// problem calls the book ("the book", or the file it came from).
bool SelectRecords(const std::vector<RecordRange>& ranges, int count, std::vector<int>& records, std::string* why,
                   std::string_view holder = "the book");

}  // namespace addressbook

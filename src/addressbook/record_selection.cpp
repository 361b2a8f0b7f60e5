#include "addressbook/record_selection.h"

#include <charconv>

namespace addressbook {
namespace {

// A whole number of at most five digits (the book has 201 records; more
// digits are no record of it either way, and cannot overflow).
bool ReadNumber(std::string_view word, int& n) {
  if (word.empty() || word.size() > 5) return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), n);
  return error == std::errc() && end == word.data() + word.size();
}

std::string Quoted(std::string_view s) { return std::string("'").append(s).append("'"); }

}  // namespace

bool ParseSelection(std::string_view text, std::vector<RecordRange>& ranges, std::string* why) {
  ranges.clear();
  std::size_t at = 0;
  while (true) {
    const std::size_t comma = text.find(',', at);
    const std::string_view part =
        text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
    if (part.empty()) {
      *why = "empty record number in " + Quoted(text);
      return false;
    }
    const std::size_t dash = part.find('-');
    RecordRange range;
    const std::string_view first = part.substr(0, dash);
    bool ok = ReadNumber(first, range.First);
    if (ok && dash != std::string_view::npos) {
      const std::string_view last = part.substr(dash + 1);
      ok = last.empty() || ReadNumber(last, range.Last);
      if (ok && !last.empty() && range.Last < range.First) {
        *why = "the range " + Quoted(part) + " runs backwards";
        return false;
      }
    } else if (ok) {
      range.Last = range.First;
    }
    if (!ok || range.First < 1) {
      *why = Quoted(part) + " is no record number or range of them";
      return false;
    }
    ranges.push_back(range);
    if (comma == std::string_view::npos) return true;
    at = comma + 1;
  }
}

bool SelectRecords(const std::vector<RecordRange>& ranges, int count, std::vector<int>& records, std::string* why,
                   std::string_view holder) {
  records.clear();
  for (const RecordRange& r : ranges) {
    const int last = r.Last == 0 ? count : r.Last;
    for (const int n : {r.First, last}) {
      if (n > count) {
        *why = "there is no record " + std::to_string(n) + ": " + std::string(holder) + " holds records 1 to " +
               std::to_string(count);
        return false;
      }
    }
    for (int n = r.First; n <= last; ++n) records.push_back(n);
  }
  return true;
}

}  // namespace addressbook

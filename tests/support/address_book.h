// ADDRESS.DAT made byte by byte for a test: a header record that holds the
// count, then one 137-byte record an address, every field a length byte and
// its full width of characters.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace support::book {

constexpr int RecordSize = 137;

// Field offsets and sizes of a record.
struct FieldAt {
  int Offset;
  int Max;
};
constexpr FieldAt Name{1, 30}, Street{32, 30}, City{63, 30}, State{94, 15}, Zip{110, 10}, Phone{121, 15};
constexpr FieldAt Fields[] = {Name, Street, City, State, Zip, Phone};

struct Address {
  std::string Name, Street, City, State, Zip, Phone;
};

// Writes a length byte and the text; the bytes behind it are left alone.
inline void Put(std::string& rec, FieldAt f, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(f.Max)) throw std::logic_error("field too long: " + std::string(text));
  rec[f.Offset] = static_cast<char>(text.size());
  rec.replace(f.Offset + 1, text.size(), text);
}

inline void PutAll(std::string& rec, const Address& a) {
  Put(rec, Name, a.Name);
  Put(rec, Street, a.Street);
  Put(rec, City, a.City);
  Put(rec, State, a.State);
  Put(rec, Zip, a.Zip);
  Put(rec, Phone, a.Phone);
}

// A record whose every byte behind a field's text is tail (old characters).
inline std::string Record(const Address& a, char tail = '\0', char reserved = '\0') {
  std::string rec(RecordSize, tail);
  rec[0] = reserved;
  PutAll(rec, a);
  return rec;
}

// A record whose bytes behind each field's text are that field's own tail,
// in the order of Fields.
inline std::string Record(const Address& a, const std::array<char, 6>& tails, char reserved) {
  std::string rec(RecordSize, '\0');
  rec[0] = reserved;
  for (std::size_t i = 0; i < tails.size(); ++i)
    rec.replace(Fields[i].Offset + 1, Fields[i].Max, Fields[i].Max, tails[i]);
  PutAll(rec, a);
  return rec;
}

inline std::string Header(int count, char fill = '\0', char byte2 = '\0') {
  std::string rec(RecordSize, fill);
  rec[0] = 0;
  rec[1] = static_cast<char>(count);
  rec[2] = byte2;
  return rec;
}

// The short numbered address the paging tests list: "N5/S5/C5/ST/Z5/P5".
inline Address Numbered(int n) {
  std::string k = std::to_string(n);
  return {"N" + k, "S" + k, "C" + k, "ST", "Z" + k, "P" + k};
}

// A book of count numbered addresses behind a header that says headerCount.
inline std::string NumberedBook(int count, int headerCount) {
  std::string file = Header(headerCount);
  for (int n = 1; n <= count; ++n) file += Record(Numbered(n));
  return file;
}
inline std::string NumberedBook(int count) { return NumberedBook(count, count); }

// Record number `record` of a file (0 is the header).
inline std::string Slice(const std::string& file, int record) {
  return file.substr(static_cast<std::size_t>(RecordSize) * record, RecordSize);
}

}  // namespace support::book

// Import and export tests: files from data/exchange, and records shown as
// their six fields in UTF-8 so that a failing case reads as text.
#pragma once

#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_file.h"
#include "addressbook/exchange/import_plan.h"
#include "addressbook/exchange/text_codec.h"

namespace exchange_test {

using addressbook::AddressRecord;

inline std::string ReadData(const std::string& relative) {
  std::ifstream in(std::string(WRENLET_EXCHANGE_DATA) + "/" + relative, std::ios::binary);
  if (!in) throw std::runtime_error("missing test file " + relative);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Fields {
  std::string Name, Street, City, State, Zip, Phone;
  bool operator==(const Fields&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Fields& f) {
  return os << "{\"" << f.Name << "\", \"" << f.Street << "\", \"" << f.City << "\", \"" << f.State << "\", \"" << f.Zip
            << "\", \"" << f.Phone << "\"}";
}

inline Fields Of(const AddressRecord& r) {
  using addressbook::Cp437ToUtf8;
  return {Cp437ToUtf8(r.Name),  Cp437ToUtf8(r.Street), Cp437ToUtf8(r.City),
          Cp437ToUtf8(r.State), Cp437ToUtf8(r.Zip),    Cp437ToUtf8(r.Phone)};
}

inline std::vector<Fields> Of(const std::vector<AddressRecord>& book) {
  std::vector<Fields> out;
  for (const AddressRecord& r : book) out.push_back(Of(r));
  return out;
}

// A record from six fields of code page 437 text, every other byte 0.
inline AddressRecord Record(std::string_view name, std::string_view street = "", std::string_view city = "",
                            std::string_view state = "", std::string_view zip = "", std::string_view phone = "") {
  AddressRecord r;
  r.Name = name;
  r.Street = street;
  r.City = city;
  r.State = state;
  r.Zip = zip;
  r.Phone = phone;
  return r;
}

inline addressbook::ImportPlan Import(const std::vector<addressbook::ImportFile>& files,
                                      const addressbook::ImportOptions& options = {},
                                      const std::vector<AddressRecord>& book = {}) {
  return addressbook::PlanImport(book, files, options);
}

inline addressbook::ImportPlan ImportText(std::string_view name, std::string_view bytes,
                                          const addressbook::ImportOptions& options = {}) {
  return Import({{std::string(name), std::string(bytes)}}, options);
}

// Every message as printed, one a line.
inline std::string Printed(const addressbook::ImportPlan& plan, bool strict = false) {
  std::string out;
  for (const addressbook::Message& m : plan.Messages) out += addressbook::FormatMessage(m, strict) + "\n";
  return out;
}

inline int CountOf(const addressbook::ImportPlan& plan, addressbook::Severity level) {
  int n = 0;
  for (const addressbook::Message& m : plan.Messages) n += m.Level == level;
  return n;
}

}  // namespace exchange_test

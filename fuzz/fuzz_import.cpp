// A hostile contacts file: the import reads it or refuses it, never fills
// more than the book holds or more than a field's width, and every message
// it prints is one line of UTF-8 without a control character.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "addressbook/exchange/import_plan.h"
#include "addressbook/exchange/text_codec.h"
#include "platform/utf8.h"

using namespace addressbook;

namespace {

template <std::size_t Max>
void CheckField(const platform::PString<Max>& field) {
  if (field.Len > Max) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks how the rest is read: found from it, CSV, or vCard,
  // with or without the limit close by.
  ImportOptions options;
  options.Format = static_cast<ExchangeFormat>(data[0] % 3);
  options.Partial = (data[0] & 0x10) != 0;
  std::vector<AddressRecord> book((data[0] & 0x20) != 0 ? MaxAddresses - 2 : 0);
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const ImportPlan plan = PlanImport(book, {{"f", bytes}}, options);

  if (plan.Book.size() > static_cast<std::size_t>(MaxAddresses)) std::abort();
  if (plan.Refused ? plan.Book.size() != book.size() : plan.Book.size() != book.size() + plan.Added.size())
    std::abort();
  if (plan.Cut > static_cast<int>(plan.Added.size()) || plan.Transliterated > static_cast<int>(plan.Added.size()))
    std::abort();
  for (const AddressRecord& r : plan.Added) {
    CheckField(r.Name);
    CheckField(r.Street);
    CheckField(r.City);
    CheckField(r.State);
    CheckField(r.Zip);
    CheckField(r.Phone);
  }
  for (const Message& m : plan.Messages) {
    const std::string line = FormatMessage(m, false);
    if (!platform::IsValidUtf8(line)) std::abort();
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
  }
  return 0;
}

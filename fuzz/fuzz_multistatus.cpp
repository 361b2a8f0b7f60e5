// A hostile server's answer: the multistatus reader takes it or says why,
// and never reads past what it was given or leaves a response without its
// href.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/carddav/dav_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  std::vector<addressbook::DavResponse> responses;
  std::string why;
  const bool read = addressbook::ReadMultistatus(xml, responses, &why);
  if (!read && why.empty()) std::abort();
  for (const addressbook::DavResponse& r : responses)
    if (r.Href.empty()) std::abort();
  return 0;
}

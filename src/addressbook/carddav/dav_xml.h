// WebDAV's multistatus answers (RFC 4918) read with libxml2, by namespace
// and name whatever prefixes the server chose: the few properties that
// discovery and fetching ask for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace addressbook {

// One <response> of a multistatus; its properties from the propstats with a
// 2xx status.
struct DavResponse {
  std::string Href;  // as the server wrote it
  int Status = 0;    // the response's own status (a multiget's 404); 0 when it has none
  bool Collection = false;
  bool AddressBook = false;
  bool HasAddressData = false;
  std::string DisplayName;
  std::string ContentType;
  std::string AddressData;             // a multiget's card
  std::vector<std::string> Principal;  // current-user-principal
  std::vector<std::string> Home;       // addressbook-home-set
};

// False with why set when `xml` is not a multistatus.
bool ReadMultistatus(std::string_view xml, std::vector<DavResponse>& responses, std::string* why);

// The XML text of `s` as element content.
std::string XmlEscaped(std::string_view s);

}  // namespace addressbook

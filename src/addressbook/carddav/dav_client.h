// One server's WebDAV requests through libcurl, within the request's
// bounds: TLS always verified (against the system's CAs and those of
// --cacert), plain HTTP only to a loopback address, Basic or Digest as the
// server asks, redirects followed only to the same scheme, host and port,
// time-outs and a size bound on every answer.
#pragma once

#include <string>

#include "addressbook/carddav_entry.h"

namespace addressbook {

struct DavAnswer {
  long Status = 0;
  std::string Body;
  std::string ContentType;
  std::string Url;  // where it came from, after the redirects followed
};

class DavClient {
 public:
  explicit DavClient(const CardDavRequest& request);
  ~DavClient();
  DavClient(const DavClient&) = delete;
  DavClient& operator=(const DavClient&) = delete;

  // Sends `method` to `url` with an XML body (none when empty) and a Depth
  // header (none when negative).  False with the fault and its message in
  // `result` when no answer came or it broke a bound; an answer of any
  // status is true.
  bool Send(const std::string& method, const std::string& url, int depth, const std::string& body, DavAnswer& answer,
            CardDavResult& result);

  // `href` as an absolute URL, resolved against `base`; empty when it
  // cannot be.
  static std::string Resolve(const std::string& base, const std::string& href);
  // `url` as shown to the user: no user name, no query.
  static std::string Shown(const std::string& url);
  // Scheme, host and port of `url`, lower case: what a redirect must keep.
  static std::string Origin(const std::string& url);

 private:
  void Configure();
  bool Transfer(const std::string& method, const std::string& url, int depth, const std::string& body,
                DavAnswer& answer, CardDavResult& result);

  const CardDavRequest& request_;
  void* curl_;  // CURL*, kept for its connection between requests
  std::string origin_;
  bool configured_ = false;
};

}  // namespace addressbook

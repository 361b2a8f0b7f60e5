#include "addressbook/carddav/dav_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>

namespace addressbook {
namespace {

// Where Debian keeps the system's CAs one a file, beside a --cacert file.
constexpr char SystemCaFolder[] = "/etc/ssl/certs";

struct InFlight {
  DavAnswer* Answer;
  std::size_t Limit;
  bool TooLarge = false;
  bool PlainHttp = false;
  bool NotLoopback = false;
  const CardDavRequest* Request;
};

std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<InFlight*>(user);
  const std::size_t n = size * count;
  if (t->Answer->Body.size() + n > t->Limit) {
    t->TooLarge = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  t->Answer->Body.append(data, n);
  return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* t = static_cast<InFlight*>(user);
  return t->Request->Stop && t->Request->Stop() ? 1 : 0;
}

bool IsLoopback(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  }
  if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr) != 0;
  }
  return false;
}

// Plain HTTP is refused at the socket to anything but a loopback address,
// whatever name led there.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  auto* t = static_cast<InFlight*>(user);
  if (t->PlainHttp && !IsLoopback(&address->addr)) {
    t->NotLoopback = true;
    return CURL_SOCKET_BAD;
  }
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

using Url = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

Url Parsed(const std::string& url) {
  Url h(curl_url(), curl_url_cleanup);
  if (h && curl_url_set(h.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) h.reset();
  return h;
}

std::string Part(CURLU* h, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(h, part, &text, flags) != CURLUE_OK || !text) return {};
  std::string out = text;
  curl_free(text);
  return out;
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

DavClient::DavClient(const CardDavRequest& request)
    : request_(request), curl_(curl_easy_init()), origin_(Origin(request.Url)) {}

DavClient::~DavClient() { curl_easy_cleanup(static_cast<CURL*>(curl_)); }

std::string DavClient::Resolve(const std::string& base, const std::string& href) {
  Url h = Parsed(base);
  if (!h || curl_url_set(h.get(), CURLUPART_URL, href.c_str(), 0) != CURLUE_OK) return {};
  return Part(h.get(), CURLUPART_URL);
}

std::string DavClient::Shown(const std::string& url) {
  Url h = Parsed(url);
  if (!h) return url;
  curl_url_set(h.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(h.get(), CURLUPART_PASSWORD, nullptr, 0);
  curl_url_set(h.get(), CURLUPART_QUERY, nullptr, 0);
  curl_url_set(h.get(), CURLUPART_FRAGMENT, nullptr, 0);
  return Part(h.get(), CURLUPART_URL);
}

std::string DavClient::Origin(const std::string& url) {
  Url h = Parsed(url);
  if (!h) return {};
  std::string origin = Part(h.get(), CURLUPART_SCHEME) + "://" + Part(h.get(), CURLUPART_HOST) + ":" +
                       Part(h.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  for (char& c : origin) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return origin;
}

bool DavClient::Send(const std::string& method, const std::string& url, int depth, const std::string& body,
                     DavAnswer& answer, CardDavResult& result) {
  std::string at = url;
  for (int hops = 0;; ++hops) {
    answer = {};
    if (!Transfer(method, at, depth, body, answer, result)) return false;
    char* next = nullptr;
    if (!IsRedirect(answer.Status) ||
        curl_easy_getinfo(static_cast<CURL*>(curl_), CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next)
      return true;
    const std::string target = next;
    if (Origin(target) != origin_) {
      result.Fault = CardDavFault::Unreachable;
      result.Message = Shown(at) + " redirects to " + Shown(target) + ", another host or scheme: not followed";
      return false;
    }
    if (hops == MaxRedirects) {
      result.Fault = CardDavFault::Unreachable;
      result.Message = Shown(url) + " redirects more than " + std::to_string(MaxRedirects) + " times";
      return false;
    }
    at = target;
  }
}

void DavClient::Configure() {
  auto* curl = static_cast<CURL*>(curl_);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "wrenlet/2.14");
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request_.CaFile.empty()) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, request_.CaFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CAPATH, SystemCaFolder);
  }
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request_.ConnectTimeout);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, request_.StallTimeout);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, request_.AnswerTimeout);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request_.AnswerLimit));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, TakeBody);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
  // Only as the server asks: libcurl first sends no credentials, then those
  // of the scheme the server offers.  Basic goes in the clear only where
  // plain HTTP may go at all, to this machine.
  if (!request_.User.empty() && request_.Password) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
    curl_easy_setopt(curl, CURLOPT_USERNAME, request_.User.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, request_.Password);
  }
}

bool DavClient::Transfer(const std::string& method, const std::string& url, int depth, const std::string& body,
                         DavAnswer& answer, CardDavResult& result) {
  auto* curl = static_cast<CURL*>(curl_);
  if (!curl) {
    result.Fault = CardDavFault::Unreachable;
    result.Message = "cannot start libcurl";
    return false;
  }
  Url parsed = Parsed(url);
  InFlight t{&answer, request_.AnswerLimit, false, false, false, &request_};
  t.PlainHttp = parsed && Part(parsed.get(), CURLUPART_SCHEME) == "http";
  char error[CURL_ERROR_SIZE] = "";

  // The handle keeps its connection and what the server's first challenge
  // chose (Basic is then sent at once), so only what differs from one
  // request to the next is set here.
  if (!configured_) {
    Configure();
    configured_ = true;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &t);
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Expect:");
  if (depth >= 0) headers = curl_slist_append(headers, ("Depth: " + std::to_string(depth)).c_str());
  if (body.empty()) {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    headers = curl_slist_append(headers, "Content-Type: application/xml; charset=utf-8");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method == "GET" ? nullptr : method.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const CURLcode code = curl_easy_perform(curl);
  // The options point into this call's locals.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  curl_slist_free_all(headers);

  const std::string host = parsed ? Part(parsed.get(), CURLUPART_HOST) : url;
  const std::string why = *error ? error : curl_easy_strerror(code);
  result.Fault = CardDavFault::Unreachable;
  switch (code) {
    case CURLE_OK: {
      result.Fault = CardDavFault::None;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.Status);
      char* type = nullptr;
      if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) answer.ContentType = type;
      answer.Url = url;
      return true;
    }
    case CURLE_ABORTED_BY_CALLBACK:
      result.Fault = CardDavFault::Stopped;
      result.Message = "stopped";
      return false;
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
      if (t.TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.Fault = CardDavFault::NotAddressBook;
        const std::size_t limit = request_.AnswerLimit;
        result.Message =
            "the answer from " + Shown(url) + " is larger than " +
            (limit % (1 << 20) == 0 ? std::to_string(limit >> 20) + " MiB" : std::to_string(limit) + " bytes");
        return false;
      }
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
      result.Message = "the certificate of " + host + " is not trusted (" + why +
                       "); --cacert FILE names the certificate of a private CA";
      return false;
    case CURLE_SSL_CACERT_BADFILE:
      result.Message = "cannot read the certificates of --cacert " + request_.CaFile + ": " + why;
      return false;
    case CURLE_OPERATION_TIMEDOUT: {
      curl_off_t connected = 0, total = 0;
      curl_easy_getinfo(curl, CURLINFO_APPCONNECT_TIME_T, &connected);
      if (connected == 0) curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
      curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &total);
      if (connected == 0)
        result.Message = "no connection to " + host + " within " + std::to_string(request_.ConnectTimeout) + " s";
      else if (total >= request_.AnswerTimeout * 1000000)
        result.Message = host + " took more than " + std::to_string(request_.AnswerTimeout) + " s to answer";
      else
        result.Message = host + " stopped answering: nothing came for " + std::to_string(request_.StallTimeout) + " s";
      return false;
    }
    case CURLE_COULDNT_CONNECT:
      if (t.NotLoopback) {
        result.Message =
            "plain http:// goes only to this machine (a loopback address), not to " + host + ": use https://";
        return false;
      }
      break;
    default: break;
  }
  result.Message = "cannot reach " + host + ": " + why;
  return false;
}

}  // namespace addressbook

#include "addressbook/carddav/carddav_fetch.h"

#include <algorithm>
#include <string>
#include <vector>

#include "addressbook/carddav/dav_client.h"
#include "addressbook/carddav/dav_xml.h"

namespace addressbook {
namespace {

constexpr char FindBody[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:prop>"
    "<d:resourcetype/><d:displayname/><d:current-user-principal/><c:addressbook-home-set/>"
    "</d:prop></d:propfind>\n";

constexpr char MembersBody[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/><d:getcontenttype/><d:getetag/></d:prop></d:propfind>\n";

bool IsCard(const DavResponse& r) {
  if (r.Collection) return false;
  std::string type = r.ContentType;
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
  if (type.starts_with("text/vcard") || type.starts_with("text/x-vcard") || type.starts_with("text/directory"))
    return true;
  return type.empty() && r.Href.size() > 4 && r.Href.ends_with(".vcf");
}

// The path of a URL without its trailing slash, for comparing two names of
// one collection.
std::string Trunk(const std::string& url) {
  std::string s = url;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// `s` with its percent escapes decoded.
std::string Decoded(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The last part of a collection's path.
std::string LastPart(const std::string& url) {
  const std::string s = Trunk(url);
  return Decoded(s.substr(s.rfind('/') + 1));
}

bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::string Listed(const std::vector<CardDavBook>& books) {
  std::string out;
  for (const CardDavBook& b : books) out += (out.empty() ? "" : ", ") + ("'" + b.Name + "'");
  return out;
}

class Finder {
 public:
  Finder(const CardDavRequest& request, CardDavResult& result) : request_(request), result_(result), dav_(request) {}

  void Run() {
    if (!FindBooks()) return;
    if (request_.ListOnly) return;
    if (!ChooseBook()) return;
    FetchCards();
  }

 private:
  // A multistatus answer to PROPFIND or REPORT; false with the fault set.
  bool Ask(const std::string& method, const std::string& url, int depth, const std::string& body,
           std::vector<DavResponse>& responses, DavAnswer* kept = nullptr) {
    if (Stopped()) return false;
    DavAnswer answer;
    if (!dav_.Send(method, url, depth, body, answer, result_)) return false;
    if (kept) *kept = answer;
    if (!StatusFault(answer)) return false;
    std::string why;
    if (answer.Status != 207 || !ReadMultistatus(answer.Body, responses, &why)) {
      result_.Fault = CardDavFault::NotAddressBook;
      result_.Message = DavClient::Shown(answer.Url) + " is not a CardDAV server: " +
                        (answer.Status != 207 ? "it answered " + std::to_string(answer.Status) + " to " + method
                                              : "its answer to " + method + " " + why);
      return false;
    }
    for (DavResponse& r : responses) {
      r.Href = DavClient::Resolve(answer.Url, r.Href);
      for (std::string& h : r.Principal) h = DavClient::Resolve(answer.Url, h);
      for (std::string& h : r.Home) h = DavClient::Resolve(answer.Url, h);
    }
    return true;
  }

  // False with the fault set for the statuses that end the run.
  bool StatusFault(const DavAnswer& answer) {
    const std::string where = DavClient::Shown(answer.Url);
    if (answer.Status == 401) {
      result_.Fault = request_.Password ? CardDavFault::Refused : CardDavFault::NeedsPassword;
      result_.Message = request_.Password ? where + " refused the user name and password"
                                          : where + " asks for a user name and password";
      return false;
    }
    if (answer.Status == 403) {
      result_.Fault = CardDavFault::Refused;
      result_.Message = where + " refused access (403 Forbidden)";
      return false;
    }
    // 501 is a method the server does not have, not a server in trouble.
    if (answer.Status >= 500 && answer.Status != 501) {
      result_.Fault = CardDavFault::Unreachable;
      result_.Message = where + " failed: the server answered " + std::to_string(answer.Status);
      return false;
    }
    return true;
  }

  bool Stopped() {
    if (!request_.Stop || !request_.Stop()) return false;
    result_.Fault = CardDavFault::Stopped;
    result_.Message = "stopped";
    return true;
  }

  // The URL's own answer: an address book as it is, or the way to the
  // user's home.  A server's root that knows nothing of CardDAV may still
  // answer at /.well-known/carddav.
  bool FindBooks() {
    std::vector<DavResponse> own;
    DavAnswer answer;
    const std::string url = request_.Url;
    const bool root = Trunk(DavClient::Resolve(url, "/")) == Trunk(url);
    if (!Ask("PROPFIND", url, 0, FindBody, own, &answer)) {
      if (result_.Fault != CardDavFault::NotAddressBook) return false;
      if (!root) {
        if (answer.Status == 404) {
          result_.Fault = CardDavFault::NotFound;
          result_.Message = DavClient::Shown(answer.Url) + " is not there (404 Not Found)";
        }
        return false;
      }
      own.clear();
      result_ = {};
    }
    const DavResponse* self = nullptr;
    for (const DavResponse& r : own)
      if (Trunk(r.Href) == Trunk(answer.Url.empty() ? url : answer.Url)) self = &r;
    if (!self && own.size() == 1) self = &own.front();
    if (self && self->AddressBook) {
      result_.Books.push_back({self->Href, self->DisplayName.empty() ? LastPart(self->Href) : self->DisplayName});
      result_.Read = result_.Books.front();
      fixed_ = true;
      return true;
    }
    std::vector<std::string> homes = self ? self->Home : std::vector<std::string>{};
    std::vector<std::string> principals = self ? self->Principal : std::vector<std::string>{};
    if (homes.empty() && principals.empty()) {
      // A server that says nothing here may say where at the well-known name.
      std::vector<DavResponse> known;
      if (Ask("PROPFIND", DavClient::Resolve(url, "/.well-known/carddav"), 0, FindBody, known)) {
        for (const DavResponse& r : known) {
          homes.insert(homes.end(), r.Home.begin(), r.Home.end());
          principals.insert(principals.end(), r.Principal.begin(), r.Principal.end());
        }
      } else if (result_.Fault != CardDavFault::NotAddressBook) {
        return false;
      }
      result_ = {};
    }
    if (homes.empty()) {
      for (const std::string& principal : principals) {
        std::vector<DavResponse> of;
        if (!Ask("PROPFIND", principal, 0, FindBody, of)) return false;
        for (const DavResponse& r : of) homes.insert(homes.end(), r.Home.begin(), r.Home.end());
        if (!homes.empty()) break;
      }
    }
    // With no home named, the URL's own members are the last place to look.
    if (homes.empty() && self) homes.push_back(self->Href);
    for (const std::string& home : homes) {
      std::vector<DavResponse> members;
      if (!Ask("PROPFIND", home, 1, FindBody, members)) return false;
      for (const DavResponse& r : members)
        if (r.AddressBook) result_.Books.push_back({r.Href, r.DisplayName.empty() ? LastPart(r.Href) : r.DisplayName});
    }
    if (result_.Books.empty()) {
      result_.Fault = CardDavFault::NotAddressBook;
      result_.Message = "no address book found at " + DavClient::Shown(url);
      return false;
    }
    return true;
  }

  bool ChooseBook() {
    if (fixed_) return true;
    const std::vector<CardDavBook>& books = result_.Books;
    if (!request_.Book.empty()) {
      for (const CardDavBook& b : books)
        if (b.Name == request_.Book) return Chosen(b);
      for (const CardDavBook& b : books)
        if (SameNoCase(b.Name, request_.Book) || SameNoCase(LastPart(b.Url), request_.Book)) return Chosen(b);
      result_.Fault = CardDavFault::NotFound;
      result_.Message = "no address book '" + request_.Book + "' at " + DavClient::Shown(request_.Url) + "; there " +
                        (books.size() == 1 ? "is " : "are ") + Listed(books);
      return false;
    }
    if (books.size() == 1) return Chosen(books.front());
    result_.Fault = CardDavFault::Ambiguous;
    result_.Message = DavClient::Shown(request_.Url) + " has " + std::to_string(books.size()) + " address books, " +
                      Listed(books) + ": --book NAME chooses one";
    return false;
  }

  bool Chosen(const CardDavBook& book) {
    result_.Read = book;
    return true;
  }

  void FetchCards() {
    std::vector<DavResponse> members;
    if (!Ask("PROPFIND", result_.Read.Url, 1, MembersBody, members)) return;
    std::vector<std::string> hrefs;
    for (const DavResponse& r : members)
      if (Trunk(r.Href) != Trunk(result_.Read.Url) && IsCard(r)) hrefs.push_back(r.Href);
    // The order of their names, as a vdir's files are read.
    std::sort(hrefs.begin(), hrefs.end());
    hrefs.erase(std::unique(hrefs.begin(), hrefs.end()), hrefs.end());
    const int total = static_cast<int>(hrefs.size());
    if (request_.Progress) request_.Progress(0, total);
    const std::size_t batch = static_cast<std::size_t>(std::max(1, request_.Batch));
    for (std::size_t at = 0; at < hrefs.size(); at += batch) {
      const std::vector<std::string> part(hrefs.begin() + static_cast<long>(at),
                                          hrefs.begin() + static_cast<long>(std::min(hrefs.size(), at + batch)));
      if (!FetchBatch(part)) return;
      if (request_.Progress) request_.Progress(static_cast<int>(result_.Cards.size()), total);
    }
  }

  // One multiget; the cards it did not give, one GET each.
  bool FetchBatch(const std::vector<std::string>& hrefs) {
    std::vector<std::string> got(hrefs.size());
    std::vector<bool> have(hrefs.size(), false);
    if (multiget_) {
      std::string body =
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
          "<c:addressbook-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
          "<d:prop><d:getetag/><c:address-data/></d:prop>";
      for (const std::string& h : hrefs) body += "<d:href>" + XmlEscaped(PathOf(h)) + "</d:href>";
      body += "</c:addressbook-multiget>\n";
      std::vector<DavResponse> cards;
      if (!Ask("REPORT", result_.Read.Url, 1, body, cards)) {
        // A server without the report (or one whose answer broke a bound)
        // still gives each card by GET; credentials, time and a stop do not
        // change by asking again.
        if (result_.Fault != CardDavFault::NotAddressBook && result_.Fault != CardDavFault::NotFound) return false;
        result_ = Kept();
        multiget_ = false;
      }
      for (const DavResponse& r : cards) {
        if (!r.HasAddressData) continue;
        for (std::size_t i = 0; i < hrefs.size(); ++i)
          if (!have[i] && Decoded(r.Href) == Decoded(hrefs[i])) {
            got[i] = r.AddressData;
            have[i] = true;
          }
      }
    }
    for (std::size_t i = 0; i < hrefs.size(); ++i) {
      if (!have[i] && !Get(hrefs[i], got[i])) return false;
      result_.Cards.push_back({DavClient::Shown(hrefs[i]), std::move(got[i])});
    }
    return true;
  }

  bool Get(const std::string& url, std::string& text) {
    if (Stopped()) return false;
    DavAnswer answer;
    if (!dav_.Send("GET", url, -1, "", answer, result_)) return false;
    if (!StatusFault(answer)) return false;
    if (answer.Status != 200) {
      result_.Fault = CardDavFault::NotAddressBook;
      result_.Message =
          "cannot fetch " + DavClient::Shown(url) + ": the server answered " + std::to_string(answer.Status);
      return false;
    }
    text = std::move(answer.Body);
    return true;
  }

  // The result as it was before a failed multiget: its books and cards.
  CardDavResult Kept() {
    CardDavResult kept;
    kept.Books = std::move(result_.Books);
    kept.Read = std::move(result_.Read);
    kept.Cards = std::move(result_.Cards);
    return kept;
  }

  static std::string PathOf(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const auto path = url.find('/', scheme + 3);
    return path == std::string::npos ? "/" : url.substr(path);
  }

  const CardDavRequest& request_;
  CardDavResult& result_;
  DavClient dav_;
  bool fixed_ = false;  // the URL is the address book itself
  bool multiget_ = true;
};

}  // namespace

void FetchCardDav(const CardDavRequest& request, CardDavResult& result) {
  result = {};
  Finder(request, result).Run();
  if (result.Fault != CardDavFault::None) result.Cards.clear();
}

}  // namespace addressbook

#include "addressbook/carddav_source.h"

#include <arpa/inet.h>

#include "addressbook/netrc.h"
#include "addressbook/password.h"
#include "platform/plugins.h"

namespace addressbook {
namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

std::string Decoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool IsLoopbackHost(std::string host) {
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (host == "localhost" || host.ends_with(".localhost") || host == "[::1]") return true;
  in_addr v4{};
  return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace

bool IsUrlSource(std::string_view operand) {
  return StartsWithNoCase(operand, "https://") || StartsWithNoCase(operand, "http://");
}

bool ParseSourceUrl(std::string_view text, SourceUrl& url, std::string* why) {
  url = {};
  const std::size_t colon = text.find("://");
  if (colon == std::string_view::npos || !IsUrlSource(text)) {
    *why = "'" + std::string(text) + "' is no https:// URL";
    return false;
  }
  url.Scheme = StartsWithNoCase(text, "https") ? "https" : "http";
  std::string_view rest = text.substr(colon + 3);
  const std::size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  const std::string_view tail = end == std::string_view::npos ? std::string_view("/") : rest.substr(end);
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    if (userinfo.find(':') != std::string_view::npos) {
      *why =
          "a password in the URL is not taken (it would be on the command line for all to see): give it in "
          "~/.netrc, or type it when asked";
      return false;
    }
    url.User = Decoded(userinfo);
    authority = authority.substr(at + 1);
  }
  std::string_view host = authority;
  if (!host.empty() && host.front() == '[') {
    host = host.substr(0, host.find(']') + 1);
  } else if (const std::size_t port = host.rfind(':'); port != std::string_view::npos) {
    host = host.substr(0, port);
  }
  url.Host = std::string(host);
  if (url.Host.empty()) {
    *why = "'" + std::string(text) + "' names no server";
    return false;
  }
  if (url.Scheme == "http" && !IsLoopbackHost(url.Host)) {
    *why = "plain http:// goes only to this machine (a loopback address), not to " + url.Host + ": use https://";
    return false;
  }
  url.Url = url.Scheme + "://" + std::string(authority) + std::string(tail);
  return true;
}

CardDavResult ReadCardDav(const CardDavSource& source) {
  CardDavResult result;
  SourceUrl url;
  std::string why;
  if (!ParseSourceUrl(source.Url, url, &why)) {
    result.Fault = CardDavFault::NotFound;
    result.Message = why;
    return result;
  }
  auto* fetch = reinterpret_cast<decltype(&wrenlet_carddav_fetch)>(
      platform::LoadPluginSymbol(CardDavPluginFile, "wrenlet_carddav_fetch", &why));
  if (!fetch) {
    result.Fault = CardDavFault::Unreachable;
    result.Message = "cannot read address books from servers here (" + why + ")";
    return result;
  }

  CardDavRequest request;
  request.Url = url.Url;
  request.User = source.User.empty() ? url.User : source.User;
  request.CaFile = source.CaFile;
  request.Book = source.Book;
  request.ListOnly = source.ListOnly;
  request.Progress = source.Progress;
  request.Stop = source.Stop;
  Password password;
  // The bare host, as .netrc names machines.
  std::string host = url.Host;
  if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
  if (std::string login; LookUpNetrc(host, request.User, login, password)) {
    if (request.User.empty()) request.User = login;
    request.Password = password.Text();
  }
  fetch(&request, &result);
  if (result.Fault != CardDavFault::NeedsPassword) return result;

  if (request.User.empty()) {
    result.Fault = CardDavFault::Refused;
    result.Message += ": --user NAME (or NAME@ in the URL) gives the user name";
    return result;
  }
  switch (AskPassword("Password for " + request.User + " at " + url.Host + ": ", password)) {
    case Asked::NoTerminal:
      result.Fault = CardDavFault::Refused;
      result.Message += ", and there is no terminal to ask the password of " + request.User + " on: put it in ~/.netrc";
      return result;
    case Asked::Stopped:
      result = {};
      result.Fault = CardDavFault::Stopped;
      result.Message = "stopped";
      return result;
    case Asked::Read: break;
  }
  request.Password = password.Text();
  fetch(&request, &result);
  return result;
}

}  // namespace addressbook

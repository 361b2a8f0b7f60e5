#include "carddav/dav_servers.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "support/files.h"
#include "support/shell.h"

namespace davtest {
namespace {

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("no free port");
  ::close(fd);
  return ntohs(a.sin_port);
}

bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// One request with libcurl; the status.
long Send(const std::string& method, const std::string& url, const std::string& body, const std::string& type,
          const std::string& credentials, const std::string& caFile) {
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION, +[](char*, std::size_t s, std::size_t n, void*) { return s * n; });
  if (!credentials.empty()) curl_easy_setopt(curl, CURLOPT_USERPWD, credentials.c_str());
  if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: " + type).c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  long status = 0;
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return status;
}

}  // namespace

std::vector<Card> VdirCards(const std::string& relative) {
  std::vector<Card> cards;
  for (const auto& e : std::filesystem::directory_iterator(std::string(WRENLET_EXCHANGE_DATA) + "/" + relative))
    cards.push_back({e.path().filename().string(), support::ReadFile(e.path())});
  std::sort(cards.begin(), cards.end(), [](const Card& a, const Card& b) { return a.Name < b.Name; });
  return cards;
}

DavServer::DavServer() : dir_("wl-dav"), port_(FreePort()) {}

DavServer::~DavServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGCONT);
  ::kill(pid_, SIGTERM);
  // A server left with a broken connection may take its time to end: it is
  // a throwaway one.
  for (int i = 0; i < 10; ++i) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

void DavServer::Start(const std::vector<std::string>& argv) {
  const std::string log = (Dir() / "server.log").string();
  pid_ = ::fork();
  if (pid_ == 0) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::freopen(log.c_str(), "w", stdout);
    std::freopen(log.c_str(), "a", stderr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!Accepts(port_)) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error(argv[0] + " ended at its start: " + support::ReadFile(log));
    }
    if (std::chrono::steady_clock::now() > until) throw std::runtime_error(argv[0] + " never listened");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void DavServer::MakeBook(const std::string& path, const std::string& name) const {
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<D:mkcol xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><D:set><D:prop>"
      "<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype><D:displayname>" +
      name + "</D:displayname></D:prop></D:set></D:mkcol>\n";
  const long status = Send("MKCOL", root_ + path.substr(1), body, "application/xml", credentials_, caFile_);
  if (status != 201) throw std::runtime_error("MKCOL " + path + ": " + std::to_string(status));
}

void DavServer::Put(const std::string& path, const std::vector<Card>& cards) const {
  for (const Card& c : cards) {
    const long status =
        Send("PUT", root_ + path.substr(1) + c.Name, c.Bytes, "text/vcard; charset=utf-8", credentials_, caFile_);
    if (status != 201 && status != 204) throw std::runtime_error("PUT " + c.Name + ": " + std::to_string(status));
  }
}

int DavServer::Logged(const std::string& method) const {
  const std::string log = support::ReadFile(Dir() / "server.log");
  int n = 0;
  for (std::size_t at = 0; (at = log.find(method + " request for", at)) != std::string::npos; ++at) ++n;
  return n;
}

Radicale::Radicale(bool tls) {
  const std::filesystem::path dir = Dir();
  support::WriteFile(dir / "users", std::string(User) + ":" + Secret + "\n");
  std::string config = "[server]\nhosts = 127.0.0.1:" + std::to_string(port_) + "\n";
  if (tls) {
    const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
    const support::Ran made = support::RunShell(
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost -addext "
        "subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' 2>&1");
    if (made.Status != 0) throw std::runtime_error("openssl: " + made.Output);
    config += "ssl = True\ncertificate = " + cert + "\nkey = " + key + "\n";
    caFile_ = cert;
  }
  config += "[auth]\ntype = htpasswd\nhtpasswd_filename = " + (dir / "users").string() +
            "\nhtpasswd_encryption = plain\n[storage]\nfilesystem_folder = " + (dir / "collections").string() +
            "\n[logging]\nlevel = info\n";
  support::WriteFile(dir / "config", config);
  credentials_ = std::string(User) + ":" + Secret;
  root_ = std::string(tls ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(port_) + "/";
  Start({"radicale", "--config", (dir / "config").string()});
}

StubDav::StubDav() {
  root_ = "http://127.0.0.1:" + std::to_string(port_) + "/";
  Start({"python3", WRENLET_STUB_DAV, std::to_string(port_), User, Secret});
}

int StubDav::Requests(const std::string& method) const {
  const std::string log = "\n" + support::ReadFile(Dir() / "server.log");
  int n = 0;
  for (std::size_t at = 0; (at = log.find("\n" + method + " ", at)) != std::string::npos; ++at) ++n;
  return n;
}

Xandikos::Xandikos() {
  root_ = "http://127.0.0.1:" + std::to_string(port_) + "/";
  Start({"xandikos", "--defaults", "-d", (Dir() / "data").string(), "-l", "127.0.0.1", "-p", std::to_string(port_)});
  // It listens before its defaults are made.
  for (int i = 0; i < 100 && !std::filesystem::exists(Dir() / "data/user/contacts/addressbook"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace davtest

// Real CardDAV servers for the tests, each in a temporary folder of its own
// on a free loopback port, stopped with it: Radicale with an htpasswd user,
// over plain HTTP or over TLS with a certificate made here by openssl, and
// Xandikos (no authentication, its own discovery layout); a small stub for
// what neither shows.  Cards are put on
// them through their own interface, by HTTP PUT.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace davtest {

// One vCard file to put on a server: its name in the collection and bytes.
struct Card {
  std::string Name;
  std::string Bytes;
};

// The files of a folder of tests/data/exchange (a vdir), in name order.
std::vector<Card> VdirCards(const std::string& relative);

class DavServer {
 public:
  virtual ~DavServer();
  DavServer(const DavServer&) = delete;
  DavServer& operator=(const DavServer&) = delete;

  // http://127.0.0.1:PORT/ or https://localhost:PORT/
  const std::string& Root() const { return root_; }
  const std::filesystem::path& Dir() const { return dir_.Path(); }
  pid_t Pid() const { return pid_; }

  // Makes an address book at `path` ("/ann/friends/") named `name`.
  void MakeBook(const std::string& path, const std::string& name) const;
  // Puts each card into the collection at `path`.
  void Put(const std::string& path, const std::vector<Card>& cards) const;

  // How many requests of `method` the server has logged (Radicale only).
  int Logged(const std::string& method) const;

 protected:
  DavServer();
  // Starts argv and waits until the port takes connections.
  void Start(const std::vector<std::string>& argv);
  // The credentials the helpers send, when the server wants any.
  std::string credentials_;
  std::string caFile_;
  support::TempDir dir_;
  int port_ = 0;
  std::string root_;
  pid_t pid_ = -1;
};

class Radicale : public DavServer {
 public:
  static constexpr char User[] = "ann";
  static constexpr char Secret[] = "s3cret word";

  // Over TLS with a self-signed certificate for localhost and 127.0.0.1,
  // which CaFile() names.
  explicit Radicale(bool tls);
  std::string CaFile() const { return caFile_; }
};

// tests/carddav/stub_dav.py: Digest only, no multiget, redirects from
// /moved/ (to /book/) and /away/ (to another host).
class StubDav : public DavServer {
 public:
  static constexpr char User[] = "cy";
  static constexpr char Secret[] = "digest word";
  StubDav();
  // How many requests of `method` it had.
  int Requests(const std::string& method) const;
};

class Xandikos : public DavServer {
 public:
  Xandikos();
  // Its address book, made by --defaults.
  static constexpr char Book[] = "/user/contacts/addressbook/";
};

}  // namespace davtest

// The plugin's code against real servers: discovery on Radicale and
// Xandikos, multiget in batches, credentials, TLS, a server that stops
// answering, the size bound and a stop, each with the fault the commands
// turn into their exit codes.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "addressbook/carddav/carddav_fetch.h"
#include "addressbook/exchange/import_plan.h"
#include "addressbook/exchange/vdir_reader.h"
#include "carddav/dav_servers.h"
#include "exchange/exchange_fixture.h"

using namespace addressbook;
using davtest::Radicale;
using davtest::StubDav;
using davtest::Xandikos;

namespace {

// Radicale with ann's two books: Friends (khard's seven cards in vCard
// 3.0) and Work (the same in 4.0).
class OnRadicale : public ::testing::Test {
 protected:
  explicit OnRadicale(bool tls = false) : server(tls) {
    server.MakeBook("/ann/friends/", "Friends");
    server.Put("/ann/friends/", davtest::VdirCards("khard/vdir-v3"));
    server.MakeBook("/ann/work/", "Work");
    server.Put("/ann/work/", davtest::VdirCards("khard/vdir-v4"));
  }

  CardDavRequest Request(const std::string& path = "") const {
    CardDavRequest r;
    r.Url = server.Root() + path;
    r.User = Radicale::User;
    r.Password = Radicale::Secret;
    return r;
  }

  static CardDavResult Fetch(const CardDavRequest& request) {
    CardDavResult result;
    FetchCardDav(request, result);
    return result;
  }

  Radicale server;
};

std::vector<std::string> Names(const std::vector<CardDavBook>& books) {
  std::vector<std::string> names;
  for (const CardDavBook& b : books) names.push_back(b.Name);
  std::sort(names.begin(), names.end());
  return names;
}

// The book an import of the cards makes, beside that of the vdir's files.
void ExpectTheVdirsBook(const CardDavResult& result, const std::string& vdir) {
  std::vector<ImportFile> cards, files;
  for (const CardDavCard& c : result.Cards) cards.push_back({c.Url, c.Text});
  std::string why;
  ASSERT_TRUE(ReadVdir(std::string(WRENLET_EXCHANGE_DATA) + "/" + vdir, files, &why)) << why;
  const ImportPlan fromServer = PlanImport({}, cards, {});
  const ImportPlan fromFiles = PlanImport({}, files, {});
  EXPECT_FALSE(fromServer.Refused) << exchange_test::Printed(fromServer);
  EXPECT_EQ(exchange_test::Of(fromServer.Added), exchange_test::Of(fromFiles.Added));
  EXPECT_EQ(fromServer.Summary, fromFiles.Summary);
}

TEST_F(OnRadicale, TheServersAddressFindsTheUsersBooks) {
  CardDavRequest list = Request();
  list.ListOnly = true;
  const CardDavResult listed = Fetch(list);
  ASSERT_EQ(listed.Fault, CardDavFault::None) << listed.Message;
  EXPECT_EQ(Names(listed.Books), (std::vector<std::string>{"Friends", "Work"}));
  EXPECT_TRUE(listed.Cards.empty());

  const CardDavResult unnamed = Fetch(Request());
  EXPECT_EQ(unnamed.Fault, CardDavFault::Ambiguous);
  EXPECT_NE(unnamed.Message.find("2 address books, 'Friends', 'Work': --book NAME chooses one"), std::string::npos)
      << unnamed.Message;

  CardDavRequest unknown = Request();
  unknown.Book = "Family";
  const CardDavResult notThere = Fetch(unknown);
  EXPECT_EQ(notThere.Fault, CardDavFault::NotFound);
  EXPECT_NE(notThere.Message.find("no address book 'Family'"), std::string::npos) << notThere.Message;

  // By its display name in any case, or by the last part of its path.
  for (const char* name : {"Friends", "friends"}) {
    CardDavRequest named = Request();
    named.Book = name;
    const CardDavResult got = Fetch(named);
    ASSERT_EQ(got.Fault, CardDavFault::None) << got.Message;
    EXPECT_EQ(got.Read.Url, server.Root() + "ann/friends/");
    ExpectTheVdirsBook(got, "khard/vdir-v3");
  }
}

TEST_F(OnRadicale, AUrlThatNamesABookIsUsedAsItIs) {
  CardDavRequest request = Request("ann/work/");
  request.Book = "Friends";  // the URL says which
  const CardDavResult got = Fetch(request);
  ASSERT_EQ(got.Fault, CardDavFault::None) << got.Message;
  EXPECT_EQ(got.Read.Name, "Work");
  ASSERT_EQ(got.Cards.size(), 7U);
  EXPECT_TRUE(got.Cards[0].Url.starts_with(server.Root() + "ann/work/")) << got.Cards[0].Url;
  ExpectTheVdirsBook(got, "khard/vdir-v4");

  const CardDavResult missing = Fetch(Request("ann/family/"));
  EXPECT_EQ(missing.Fault, CardDavFault::NotFound) << missing.Message;
}

TEST_F(OnRadicale, CardsComeInMultigetsOfTheBatchSize) {
  CardDavRequest request = Request("ann/friends/");
  request.Batch = 3;
  std::vector<std::pair<int, int>> progress;
  request.Progress = [&](int fetched, int total) { progress.emplace_back(fetched, total); };
  const int reportsBefore = server.Logged("REPORT");
  const CardDavResult got = Fetch(request);
  ASSERT_EQ(got.Fault, CardDavFault::None) << got.Message;
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 7}, {3, 7}, {6, 7}, {7, 7}}));
  EXPECT_EQ(server.Logged("REPORT") - reportsBefore, 3);
  EXPECT_EQ(server.Logged("GET"), 0);
  ExpectTheVdirsBook(got, "khard/vdir-v3");
  // In the order of their names.
  for (std::size_t i = 1; i < got.Cards.size(); ++i) EXPECT_LT(got.Cards[i - 1].Url, got.Cards[i].Url);
}

TEST_F(OnRadicale, CredentialsAreAskedForOrRefused) {
  CardDavRequest none = Request("ann/friends/");
  none.Password = nullptr;
  const CardDavResult asked = Fetch(none);
  EXPECT_EQ(asked.Fault, CardDavFault::NeedsPassword) << asked.Message;

  CardDavRequest wrong = Request("ann/friends/");
  wrong.Password = "not the word";
  const CardDavResult refused = Fetch(wrong);
  EXPECT_EQ(refused.Fault, CardDavFault::Refused);
  EXPECT_NE(refused.Message.find("refused the user name and password"), std::string::npos) << refused.Message;
  EXPECT_EQ(refused.Message.find("not the word"), std::string::npos);
  EXPECT_TRUE(refused.Cards.empty());

  // Another user's book is not ann's to read.
  const CardDavResult other = Fetch(Request("bo/friends/"));
  EXPECT_TRUE(other.Fault == CardDavFault::Refused || other.Fault == CardDavFault::NotFound) << other.Message;
}

TEST_F(OnRadicale, AServerThatStopsAnsweringIsGivenUp) {
  ASSERT_EQ(::kill(server.Pid(), SIGSTOP), 0);
  CardDavRequest request = Request("ann/friends/");
  request.StallTimeout = 1;
  const CardDavResult got = Fetch(request);
  ::kill(server.Pid(), SIGCONT);
  EXPECT_EQ(got.Fault, CardDavFault::Unreachable);
  EXPECT_NE(got.Message.find("stopped answering: nothing came for 1 s"), std::string::npos) << got.Message;
}

TEST_F(OnRadicale, AnAnswerOverTheBoundIsRefused) {
  CardDavRequest request = Request("ann/friends/");
  request.AnswerLimit = 300;
  const CardDavResult got = Fetch(request);
  EXPECT_EQ(got.Fault, CardDavFault::NotAddressBook);
  EXPECT_NE(got.Message.find("is larger than 300 bytes"), std::string::npos) << got.Message;
}

TEST_F(OnRadicale, AStopEndsTheFetchWithNoCards) {
  CardDavRequest request = Request("ann/friends/");
  request.Batch = 2;
  bool stop = false;
  request.Progress = [&](int fetched, int) { stop = fetched >= 2; };
  request.Stop = [&] { return stop; };
  const CardDavResult got = Fetch(request);
  EXPECT_EQ(got.Fault, CardDavFault::Stopped);
  EXPECT_TRUE(got.Cards.empty());
}

class OnRadicaleOverTls : public OnRadicale {
 protected:
  OnRadicaleOverTls() : OnRadicale(true) {}
};

TEST_F(OnRadicaleOverTls, ASelfSignedCertificateIsTrustedOnlyWithCacert) {
  const CardDavResult refused = Fetch(Request("ann/friends/"));
  EXPECT_EQ(refused.Fault, CardDavFault::Unreachable);
  EXPECT_NE(refused.Message.find("the certificate of localhost is not trusted"), std::string::npos) << refused.Message;
  EXPECT_NE(refused.Message.find("--cacert FILE"), std::string::npos) << refused.Message;

  CardDavRequest trusted = Request();
  trusted.CaFile = server.CaFile();
  trusted.Book = "Friends";
  const CardDavResult got = Fetch(trusted);
  ASSERT_EQ(got.Fault, CardDavFault::None) << got.Message;
  ExpectTheVdirsBook(got, "khard/vdir-v3");

  // The certificate names localhost and 127.0.0.1, not another name of the
  // same machine.
  CardDavRequest otherName = trusted;
  otherName.Url = "https://127.0.0.2:" + server.Root().substr(server.Root().rfind(':') + 1);
  EXPECT_EQ(Fetch(otherName).Fault, CardDavFault::Unreachable);
}

TEST(OnXandikos, TheRootFindsTheBookThroughThePrincipal) {
  Xandikos server;
  server.Put(Xandikos::Book, davtest::VdirCards("khard/vdir-v3"));
  CardDavRequest request;
  request.Url = server.Root();
  request.Batch = 4;
  CardDavResult got;
  FetchCardDav(request, got);
  ASSERT_EQ(got.Fault, CardDavFault::None) << got.Message;
  EXPECT_EQ(got.Read.Url, server.Root() + "user/contacts/addressbook/");
  EXPECT_EQ(got.Read.Name, "addressbook");
  ExpectTheVdirsBook(got, "khard/vdir-v3");
}

// Digest, a server without addressbook-multiget, and redirects.
TEST(OnTheStub, DigestGetsAndRedirectsOnlyToTheSameServer) {
  StubDav server;
  CardDavRequest request;
  request.Url = server.Root() + "book/";
  request.User = StubDav::User;
  request.Password = StubDav::Secret;
  CardDavResult got;
  FetchCardDav(request, got);
  ASSERT_EQ(got.Fault, CardDavFault::None) << got.Message;
  ASSERT_EQ(got.Cards.size(), 2U);
  EXPECT_EQ(got.Cards[0].Url, server.Root() + "book/a.vcf");
  EXPECT_NE(got.Cards[0].Text.find("FN:Ann Alpha"), std::string::npos);
  EXPECT_EQ(got.Cards[1].Url, server.Root() + "book/b.vcf");
  // Tried once, then each card by GET; the Digest nonce of the first
  // challenge serves every later request.
  EXPECT_EQ(server.Requests("REPORT"), 1);
  EXPECT_EQ(server.Requests("GET"), 2);

  request.Password = "not it";
  FetchCardDav(request, got);
  EXPECT_EQ(got.Fault, CardDavFault::Refused) << got.Message;

  request.Password = StubDav::Secret;
  request.Url = server.Root() + "moved/";
  FetchCardDav(request, got);
  EXPECT_EQ(got.Fault, CardDavFault::None) << got.Message;
  EXPECT_EQ(got.Cards.size(), 2U);

  request.Url = server.Root() + "away/";
  FetchCardDav(request, got);
  EXPECT_EQ(got.Fault, CardDavFault::Unreachable);
  EXPECT_NE(got.Message.find("redirects to http://127.0.0.2:"), std::string::npos) << got.Message;
  EXPECT_NE(got.Message.find("another host or scheme: not followed"), std::string::npos) << got.Message;
}

}  // namespace

// The pieces of a server source that need no server: the URL checks, the
// .netrc reader, the multistatus reader and the vdir reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addressbook/carddav/dav_xml.h"
#include "addressbook/carddav_source.h"
#include "addressbook/exchange/vdir_reader.h"
#include "addressbook/netrc.h"
#include "exchange/exchange_fixture.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/temp_dir.h"

using namespace addressbook;

namespace {

TEST(SourceUrl, OnlyWhatIsSafeToSendIsTaken) {
  struct Case {
    const char* what;
    bool Taken;
    const char* User;
    const char* Url;  // as sent, or the start of why not
  };
  const Case cases[] = {
      {"https://dav.example.org/remote.php/dav", true, "", "https://dav.example.org/remote.php/dav"},
      {"https://ann%40mail.example@dav.example.org:8443", true, "ann@mail.example", "https://dav.example.org:8443/"},
      {"HTTPS://Dav.Example.org/a?b", true, "", "https://Dav.Example.org/a?b"},
      {"http://127.0.0.1:5232/ann/", true, "", "http://127.0.0.1:5232/ann/"},
      {"http://localhost:5232/", true, "", "http://localhost:5232/"},
      {"http://[::1]:5232/", true, "", "http://[::1]:5232/"},
      {"http://dav.example.org/", false, "", "plain http:// goes only to this machine"},
      {"http://127.0.0.1.example.org/", false, "", "plain http:// goes only to this machine"},
      {"https://ann:secret@dav.example.org/", false, "", "a password in the URL is not taken"},
      {"https:///path", false, "", "'https:///path' names no server"},
  };
  support::ForEachCase(cases, [](const Case& c) {
    SourceUrl url;
    std::string why;
    ASSERT_EQ(ParseSourceUrl(c.what, url, &why), c.Taken) << why;
    if (c.Taken) {
      EXPECT_EQ(url.User, c.User);
      EXPECT_EQ(url.Url, c.Url);
    } else {
      EXPECT_TRUE(why.starts_with(c.Url)) << why;
      EXPECT_EQ(why.find("secret"), std::string::npos) << why;
    }
  });
  EXPECT_TRUE(IsUrlSource("https://x"));
  EXPECT_FALSE(IsUrlSource("contacts.vcf"));
  EXPECT_FALSE(IsUrlSource("https:contacts.vcf"));
}

TEST(Netrc, TheEntryForTheHostAndUser) {
  const std::string text =
      "# a comment line is a word too, but no keyword\n"
      "machine other.example login bo password bo-pass\n"
      "macdef init\ncd /pub\nmachine dav.example.org login mallory password macro\n\n"
      "machine DAV.example.org\n  login ann\n  password \"two words \\\"quoted\\\"\"\n"
      "machine dav.example.org login cy password cy-pass account x\n"
      "machine nopass.example login dee\n"
      "default login anon password anon-pass\n";
  struct Case {
    const char* what;  // the host
    const char* User;
    bool Found;
    const char* Login;
    const char* Password;
  };
  const Case cases[] = {
      {"dav.example.org", "", true, "ann", "two words \"quoted\""},
      {"dav.example.org", "cy", true, "cy", "cy-pass"},
      {"dav.example.org", "zed", false, "", ""},  // no entry for zed, and the default is anon's
      {"other.example", "bo", true, "bo", "bo-pass"},
      {"nopass.example", "dee", false, "", ""},
      {"nowhere.example", "", true, "anon", "anon-pass"},
      {"nowhere.example", "anon", true, "anon", "anon-pass"},
  };
  support::ForEachCase(cases, [&](const Case& c) {
    std::string login;
    Password password;
    ASSERT_EQ(FindNetrcEntry(text, c.what, c.User, login, password), c.Found) << c.User;
    EXPECT_EQ(login, c.Login) << c.User;
    EXPECT_STREQ(password.Text(), c.Password) << c.User;
  });
}

TEST(Multistatus, PropertiesByNamespaceWhateverThePrefix) {
  // Xandikos's prefixes, Radicale's default namespace, a property that is
  // not there (404 propstat) and a multiget's missing card.
  const std::string xandikos =
      "<ns0:multistatus xmlns:ns0=\"DAV:\" xmlns:ns1=\"urn:ietf:params:xml:ns:carddav\"><ns0:response>"
      "<ns0:href>/user/contacts/addressbook/</ns0:href><ns0:propstat><ns0:status>HTTP/1.1 200 OK</ns0:status>"
      "<ns0:prop><ns0:displayname>Friends &amp; Co</ns0:displayname><ns0:resourcetype><ns0:collection />"
      "<ns1:addressbook /></ns0:resourcetype></ns0:prop></ns0:propstat><ns0:propstat><ns0:status>HTTP/1.1 404 "
      "Not Found</ns0:status><ns0:prop><ns1:addressbook-home-set><ns0:href>/wrong/</ns0:href>"
      "</ns1:addressbook-home-set></ns0:prop></ns0:propstat></ns0:response><ns0:response>"
      "<ns0:href>/b.vcf</ns0:href><ns0:status>HTTP/1.1 404 Not Found</ns0:status></ns0:response>"
      "</ns0:multistatus>";
  std::vector<DavResponse> r;
  std::string why;
  ASSERT_TRUE(ReadMultistatus(xandikos, r, &why)) << why;
  ASSERT_EQ(r.size(), 2U);
  EXPECT_EQ(r[0].Href, "/user/contacts/addressbook/");
  EXPECT_TRUE(r[0].Collection && r[0].AddressBook);
  EXPECT_EQ(r[0].DisplayName, "Friends & Co");
  EXPECT_TRUE(r[0].Home.empty());
  EXPECT_EQ(r[1].Status, 404);
  EXPECT_FALSE(r[1].HasAddressData);

  const std::string radicale =
      "<?xml version='1.0' encoding='utf-8'?>\n<multistatus xmlns=\"DAV:\" xmlns:CR=\"urn:ietf:params:xml:ns:"
      "carddav\"><response><href>/ann/</href><propstat><prop><CR:addressbook-home-set><href>/ann/</href>"
      "</CR:addressbook-home-set><current-user-principal><href>/ann/</href></current-user-principal>"
      "<resourcetype><principal /><collection /></resourcetype></prop><status>HTTP/1.1 200 OK</status>"
      "</propstat></response><response><href>/ann/a.vcf</href><propstat><prop><CR:address-data><![CDATA["
      "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\n]]></CR:address-data></prop><status>HTTP/1.1 200 OK</status>"
      "</propstat></response></multistatus>";
  r.clear();
  ASSERT_TRUE(ReadMultistatus(radicale, r, &why)) << why;
  ASSERT_EQ(r.size(), 2U);
  EXPECT_EQ(r[0].Home, std::vector<std::string>{"/ann/"});
  EXPECT_EQ(r[0].Principal, std::vector<std::string>{"/ann/"});
  EXPECT_FALSE(r[0].AddressBook);
  // XML reads every line end as a line feed, which the vCard reader takes.
  EXPECT_EQ(r[1].AddressData, "BEGIN:VCARD\nFN:A\nEND:VCARD\n");

  for (const char* bad : {"<html><body>Hello</body></html>", "not xml at all", "<multistatus><response>"}) {
    r.clear();
    why.clear();
    EXPECT_FALSE(ReadMultistatus(bad, r, &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
  // An entity from outside is never fetched or read.
  const std::string outside =
      "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<multistatus xmlns=\"DAV:\"><response><href>/a</href><propstat><prop><displayname>&x;</displayname>"
      "</prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>";
  r.clear();
  if (ReadMultistatus(outside, r, &why) && !r.empty()) {
    EXPECT_EQ(r[0].DisplayName.find("root:"), std::string::npos);
  }
}

TEST(Vdir, EveryCardFileInNameOrderReadsAsTheOneFileDoes) {
  std::vector<ImportFile> files;
  std::string why;
  const std::string dir = std::string(WRENLET_EXCHANGE_DATA) + "/khard/vdir-v3";
  ASSERT_TRUE(ReadVdir(dir, files, &why)) << why;
  ASSERT_EQ(files.size(), 7U);
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end(),
                             [](const ImportFile& a, const ImportFile& b) { return a.Name < b.Name; }));
  EXPECT_EQ(files[0].Name, dir + "/02xaufim47zfemedj85i2hqfe6p7aibbfpmj.vcf");
  // The same contacts as khard's one file of them, in its order.
  const ImportPlan fromDir = PlanImport({}, files, {});
  const ImportPlan fromFile = PlanImport({}, {{"khard-v3.vcf", exchange_test::ReadData("khard/khard-v3.vcf")}}, {});
  auto sorted = [](std::vector<exchange_test::Fields> f) {
    std::sort(f.begin(), f.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return f;
  };
  EXPECT_EQ(sorted(exchange_test::Of(fromDir.Added)), sorted(exchange_test::Of(fromFile.Added)));
  EXPECT_EQ(fromDir.Added.size(), 7U);

  // Hidden files, other names and folders are not cards.
  support::TempDir tmp{"wl-vdir"};
  const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:B\r\nEND:VCARD\r\n";
  support::WriteFile(tmp.Path() / "b.vcf", card);
  support::WriteFile(tmp.Path() / "A.VCF", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nEND:VCARD\r\n");
  support::WriteFile(tmp.Path() / ".c.vcf.tmp", card);
  support::WriteFile(tmp.Path() / ".d.vcf", card);
  support::WriteFile(tmp.Path() / "notes.txt", card);
  std::filesystem::create_directory(tmp.Path() / "e.vcf");
  files.clear();
  ASSERT_TRUE(ReadVdir(tmp.Name(), files, &why)) << why;
  ASSERT_EQ(files.size(), 2U);
  EXPECT_EQ(files[0].Name, tmp.Name() + "/A.VCF");
  EXPECT_EQ(files[1].Name, tmp.Name() + "/b.vcf");

  files.clear();
  EXPECT_FALSE(ReadVdir(tmp.Name() + "/missing", files, &why));
  EXPECT_NE(why.find("cannot read the folder"), std::string::npos) << why;
}

}  // namespace

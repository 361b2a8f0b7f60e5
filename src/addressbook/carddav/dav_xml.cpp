#include "addressbook/carddav/dav_xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace addressbook {
namespace {

constexpr char Dav[] = "DAV:";
constexpr char CardDav[] = "urn:ietf:params:xml:ns:carddav";

bool Is(const xmlNode* node, const char* ns, const char* name) {
  return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href && xmlStrcmp(node->ns->href, BAD_CAST ns) == 0 &&
         xmlStrcmp(node->name, BAD_CAST name) == 0;
}

std::string Text(const xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string out = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return out;
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// "HTTP/1.1 404 Not Found" as 404; 0 when it is no status line.
int StatusOf(const std::string& line) {
  const auto space = line.find(' ');
  if (space == std::string::npos || line.size() < space + 4) return 0;
  int status = 0;
  for (std::size_t i = space + 1; i < space + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    status = status * 10 + (line[i] - '0');
  }
  return status;
}

template <typename Each>
void Children(const xmlNode* parent, const char* ns, const char* name, Each each) {
  for (const xmlNode* c = parent->children; c; c = c->next)
    if (Is(c, ns, name)) each(c);
}

std::vector<std::string> Hrefs(const xmlNode* property) {
  std::vector<std::string> hrefs;
  Children(property, Dav, "href", [&](const xmlNode* h) { hrefs.push_back(Trimmed(Text(h))); });
  return hrefs;
}

void TakeProperties(const xmlNode* prop, DavResponse& r) {
  for (const xmlNode* p = prop->children; p; p = p->next) {
    if (Is(p, Dav, "resourcetype")) {
      Children(p, Dav, "collection", [&](const xmlNode*) { r.Collection = true; });
      Children(p, CardDav, "addressbook", [&](const xmlNode*) { r.AddressBook = true; });
    } else if (Is(p, Dav, "displayname")) {
      r.DisplayName = Trimmed(Text(p));
    } else if (Is(p, Dav, "getcontenttype")) {
      r.ContentType = Trimmed(Text(p));
    } else if (Is(p, CardDav, "address-data")) {
      r.AddressData = Text(p);
      r.HasAddressData = true;
    } else if (Is(p, Dav, "current-user-principal")) {
      r.Principal = Hrefs(p);
    } else if (Is(p, CardDav, "addressbook-home-set")) {
      r.Home = Hrefs(p);
    }
  }
}

}  // namespace

bool ReadMultistatus(std::string_view xml, std::vector<DavResponse>& responses, std::string* why) {
  // No network, no external entities, no words on standard error.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "answer.xml", nullptr, options), xmlFreeDoc);
  if (!doc) {
    const xmlError* e = xmlGetLastError();
    *why = "it is not XML";
    if (e && e->message) *why += " (" + Trimmed(e->message) + ", line " + std::to_string(e->line) + ")";
    return false;
  }
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root || !Is(root, Dav, "multistatus")) {
    *why = "it is not a WebDAV multistatus";
    return false;
  }
  Children(root, Dav, "response", [&](const xmlNode* response) {
    DavResponse r;
    for (const xmlNode* c = response->children; c; c = c->next) {
      if (Is(c, Dav, "href") && r.Href.empty()) {
        r.Href = Trimmed(Text(c));
      } else if (Is(c, Dav, "status")) {
        r.Status = StatusOf(Trimmed(Text(c)));
      } else if (Is(c, Dav, "propstat")) {
        int status = 0;
        Children(c, Dav, "status", [&](const xmlNode* s) { status = StatusOf(Trimmed(Text(s))); });
        if (status >= 200 && status < 300) Children(c, Dav, "prop", [&](const xmlNode* p) { TakeProperties(p, r); });
      }
    }
    if (!r.Href.empty()) responses.push_back(std::move(r));
  });
  return true;
}

std::string XmlEscaped(std::string_view s) {
  std::string out;
  for (const char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace addressbook

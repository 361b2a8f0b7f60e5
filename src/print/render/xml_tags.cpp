#include "print/render/xml_tags.h"

#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <climits>

namespace print {
namespace {

// The first fault libxml2 reports, in its own words, for the error message
// instead of on the terminal.
struct FirstFault {
  std::string Message;
  int Line = 0;
};

void KeepError(void* user, xmlErrorPtr error) {
  auto* r = static_cast<FirstFault*>(user);
  if (!error || !r->Message.empty()) return;
  std::string message = error->message ? error->message : "malformed XML";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  r->Message = message;
  r->Line = error->line;
}

std::string Text(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

}  // namespace

struct XmlTagReader::Reader {
  xmlTextReaderPtr Handle = nullptr;
  FirstFault Fault;
};

const std::string* XmlTag::Attribute(std::string_view name) const {
  for (const auto& [key, value] : Attributes)
    if (key == name) return &value;
  return nullptr;
}

XmlTagReader::XmlTagReader(std::string_view text) : reader_(std::make_unique<Reader>()) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) {
    error_ = "the file is too large";
    return;
  }
  // No network, no external entities or DTDs: a template names nothing
  // outside itself.
  reader_->Handle = xmlReaderForMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!reader_->Handle) {
    error_ = "cannot read the file as XML";
    return;
  }
  xmlTextReaderSetStructuredErrorHandler(reader_->Handle, KeepError, &reader_->Fault);
}

XmlTagReader::~XmlTagReader() {
  if (reader_->Handle) xmlFreeTextReader(reader_->Handle);
}

bool XmlTagReader::Next(XmlTag* tag) {
  xmlTextReaderPtr r = reader_->Handle;
  if (!r || !error_.empty()) return false;
  for (;;) {
    const int step = xmlTextReaderRead(r);
    if (step == 0) return false;
    if (step < 0) {
      const FirstFault& fault = reader_->Fault;
      const int line = fault.Line > 0 ? fault.Line : xmlTextReaderGetParserLineNumber(r);
      error_ = "line " + std::to_string(line) + ": ";
      error_ += fault.Message.empty() ? std::string("malformed XML") : fault.Message;
      return false;
    }
    const int type = xmlTextReaderNodeType(r);
    if (type != XML_READER_TYPE_ELEMENT && type != XML_READER_TYPE_END_ELEMENT) continue;
    *tag = XmlTag{};
    tag->Name = Text(xmlTextReaderConstName(r));
    if (type == XML_READER_TYPE_END_ELEMENT) {
      tag->Closing = true;
      return true;
    }
    tag->SelfClosing = xmlTextReaderIsEmptyElement(r) == 1;
    while (xmlTextReaderMoveToNextAttribute(r) == 1)
      tag->Attributes.emplace_back(Text(xmlTextReaderConstName(r)), Text(xmlTextReaderConstValue(r)));
    xmlTextReaderMoveToElement(r);
    return true;
  }
}

}  // namespace print

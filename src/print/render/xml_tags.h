// Just enough XML for label template files: a flat walk over the start and
// end tags with their attributes, read by libxml2 (the program's one XML
// parser).  Text content, comments, processing instructions and DOCTYPE
// lines are skipped; entities in attribute values are decoded.  Nothing is
// fetched from the network and no external entity is loaded.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace print {

struct XmlTag {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Attributes;
  bool Closing = false;      // </Name>
  bool SelfClosing = false;  // <Name ... />

  // The attribute's value, or nullptr when the tag has none of that name.
  const std::string* Attribute(std::string_view name) const;
};

// Walks text tag by tag.  Next returns false at the end or at the first
// malformed tag; Error tells which, with the line number.
class XmlTagReader {
 public:
  explicit XmlTagReader(std::string_view text);
  ~XmlTagReader();
  XmlTagReader(const XmlTagReader&) = delete;
  XmlTagReader& operator=(const XmlTagReader&) = delete;

  bool Next(XmlTag* tag);
  const std::string& Error() const { return error_; }

 private:
  struct Reader;
  std::unique_ptr<Reader> reader_;
  std::string error_;
};

}  // namespace print

// Just enough XML for label template files: a flat walk over the start and
// end tags with their attributes.  Text content, comments, processing
// instructions and DOCTYPE lines are skipped; entities in attribute values
// are decoded.
#pragma once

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
  explicit XmlTagReader(std::string_view text) : text_(text) {}
  bool Next(XmlTag* tag);
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& what);
  int LineAt(std::size_t pos) const;

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace print

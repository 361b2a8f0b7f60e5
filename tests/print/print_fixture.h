// Shared pieces of the renderer's tests: label lines typed as UTF-8 and
// turned into the code page 437 bytes the program prints, the text of a PDF
// as its lines read, and a PDF kept in memory.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/utf8.h"
#include "print/render/label_renderer.h"
#include "printlab/device_decoders.h"

namespace printtest {

// UTF-8 text as code page 437 bytes; a character the code page lacks is a
// test's mistake.
inline std::string Cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    int code = cp437::FromUnicode(cp);
    if (code < 0) throw std::invalid_argument("not in code page 437");
    out.push_back(static_cast<char>(code));
    i += static_cast<std::size_t>(len);
  }
  return out;
}

inline std::vector<std::string> Cp437Lines(std::initializer_list<std::string_view> utf8) {
  std::vector<std::string> lines;
  for (auto l : utf8) lines.push_back(Cp437(l));
  return lines;
}

using PdfWordRef = const printlab::PdfWord*;

// The first word of the page with that text, or nullptr.
inline PdfWordRef FindIn(const printlab::PdfPage& page, const std::string& text) {
  for (const printlab::PdfWord& w : page.Words)
    if (w.Text == text) return &w;
  return nullptr;
}

// The text without the blanks pdftotext puts between wide characters,
// which stand apart in their two columns.
inline std::string Squeezed(const std::string& text) {
  const std::u32string t = platform::DecodeUtf8(text);
  std::u32string out;
  for (std::size_t k = 0; k < t.size(); ++k) {
    const bool wideBeside =
        (k > 0 && platform::ColumnsOf(t[k - 1]) == 2) || (k + 1 < t.size() && platform::ColumnsOf(t[k + 1]) == 2);
    if (t[k] == ' ' && wideBeside) continue;
    out.push_back(t[k]);
  }
  return platform::EncodeUtf8(out);
}

// The lines of text pdftotext reads, as they are read, each Squeezed.
inline std::vector<std::string> TextLines(const std::string& pdf) {
  std::vector<std::string> lines;
  std::string text = printlab::PdfText(pdf), line;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    if (at < text.size() && text[at] != '\n' && text[at] != '\f') {
      line += text[at];
    } else if (!line.empty()) {
      lines.push_back(Squeezed(line));
      line.clear();
    }
  }
  return lines;
}

// Whether an embedded font of the PDF has `part` in its name.
inline bool HasFont(const std::string& pdf, const std::string& part) {
  for (const printlab::PdfFont& f : printlab::PdfFonts(pdf))
    if (f.Embedded && f.Name.find(part) != std::string::npos) return true;
  return false;
}

// The PDF as it arrives, and how it arrived.
class MemoryOut : public print::ByteOut {
 public:
  void Write(std::string_view bytes) override {
    ++writes;
    data.append(bytes);
  }
  std::string data;
  int writes = 0;
};

// Each document as it arrives, where the renderer bounds them.
class DocumentsOut : public print::ByteOut {
 public:
  void Write(std::string_view bytes) override { docs.back().append(bytes); }
  void NextDocument() override {
    // Nothing of a document may come after the next one has begun.
    if (docs.back().find("%%EOF") == std::string::npos) throw std::logic_error("a document cut short");
    docs.emplace_back();
  }
  std::vector<std::string> docs{1};
};

}  // namespace printtest

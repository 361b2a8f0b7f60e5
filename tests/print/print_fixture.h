// Shared pieces of the renderer's tests: label lines typed as UTF-8 and
// turned into the code page 437 bytes the program prints, and a PDF kept in
// memory.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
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

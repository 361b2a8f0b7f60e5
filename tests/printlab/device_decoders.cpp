#include "printlab/device_decoders.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/utf8.h"
#include "printlab/run_tool.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace printlab {
namespace {

// ---------------------------------------------------------------- PDF

std::string Unescape(std::string_view s) {
  std::string out;
  static const std::pair<std::string_view, char> Entities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  for (std::size_t i = 0; i < s.size(); ++i) {
    bool done = false;
    if (s[i] == '&')
      for (const auto& [name, c] : Entities)
        if (s.substr(i, name.size()) == name) {
          out.push_back(c);
          i += name.size() - 1;
          done = true;
          break;
        }
    if (!done) out.push_back(s[i]);
  }
  return out;
}

// The value of name="..." inside one tag's text.
double Attr(std::string_view tag, std::string_view name) {
  std::string key = std::string(" ").append(name).append("=\"");
  std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return 0;
  return std::strtod(std::string(tag.substr(at + key.size())).c_str(), nullptr);
}

// --------------------------------------------------------------- bitmaps

int FirstSet(const std::vector<bool>& v) {
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i]) return static_cast<int>(i);
  return -1;
}
int LastSet(const std::vector<bool>& v) {
  for (std::size_t i = v.size(); i-- > 0;)
    if (v[i]) return static_cast<int>(i);
  return -1;
}
int Runs(const std::vector<bool>& v) {
  int n = 0;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] && (i == 0 || !v[i - 1])) ++n;
  return n;
}
std::vector<bool> InkedRows(const InkMap& m) {
  std::vector<bool> rows(static_cast<std::size_t>(m.Height));
  for (int y = 0; y < m.Height; ++y)
    for (int x = 0; x < m.Width && !rows[y]; ++x) rows[y] = m.At(x, y);
  return rows;
}
std::vector<bool> InkedColumns(const InkMap& m) {
  std::vector<bool> cols(static_cast<std::size_t>(m.Width));
  for (int y = 0; y < m.Height; ++y)
    for (int x = 0; x < m.Width; ++x)
      if (m.At(x, y)) cols[x] = true;
  return cols;
}

// Appends one packed row of 1-bit dots (MSB first) to the map.
void AddBitRow(InkMap* m, const std::string& row) {
  for (int x = 0; x < m->Width; ++x) {
    std::size_t byte = static_cast<std::size_t>(x) / 8;
    bool on = byte < row.size() && (static_cast<unsigned char>(row[byte]) >> (7 - x % 8) & 1);
    m->Dots.push_back(on ? 1 : 0);
  }
  ++m->Height;
}

// TIFF PackBits: a count below 128 copies that many bytes plus one, above
// 128 repeats the next byte 257 - count times.
std::string UnpackBits(std::string_view b) {
  std::string out;
  for (std::size_t k = 0; k < b.size();) {
    const unsigned n = static_cast<unsigned char>(b[k++]);
    if (n < 128) {
      out.append(b.substr(k, n + 1));
      k += n + 1;
    } else if (n > 128 && k < b.size()) {
      out.append(257 - n, b[k++]);
    }
  }
  return out;
}

std::uint32_t Be32(const std::string& d, std::size_t at) {
  auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + k])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

}  // namespace

// ---------------------------------------------------------------- InkMap

int InkMap::Top() const { return FirstSet(InkedRows(*this)); }
int InkMap::Bottom() const { return LastSet(InkedRows(*this)); }
int InkMap::Left() const { return FirstSet(InkedColumns(*this)); }
int InkMap::Right() const { return LastSet(InkedColumns(*this)); }
int InkMap::RowBands() const { return Runs(InkedRows(*this)); }
int InkMap::ColumnBands() const { return Runs(InkedColumns(*this)); }

// ------------------------------------------------------------------ PDF

std::vector<std::string> PdfPage::Lines() const {
  std::vector<std::pair<double, std::vector<const PdfWord*>>> lines;
  for (const PdfWord& w : Words) {
    auto it = std::find_if(lines.begin(), lines.end(), [&](auto& l) { return std::abs(l.first - w.YMin) < 1; });
    if (it == lines.end()) lines.push_back({w.YMin, {&w}});
    else it->second.push_back(&w);
  }
  std::sort(lines.begin(), lines.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto& [y, words] : lines) {
    std::sort(words.begin(), words.end(), [](auto* a, auto* b) { return a->XMin < b->XMin; });
    std::string text;
    for (const auto* w : words) text += (text.empty() ? "" : " ") + w->Text;
    out.push_back(text);
  }
  return out;
}

PdfReport ReadPdf(const std::string& bytes) {
  PdfReport r;
  std::size_t start = bytes.find("%PDF-");
  if (start == std::string::npos) {
    r.Error = "no PDF in " + std::to_string(bytes.size()) + " bytes";
    return r;
  }
  r.Pjl = bytes.substr(0, start);
  std::size_t end = bytes.rfind("%%EOF");
  std::string pdf = bytes.substr(start, end == std::string::npos || end < start ? std::string::npos : end + 5 - start);

  const support::TempDir dir("wl-pdf");
  const std::string name = dir.Name() + "/in.pdf";
  support::WriteFile(name, pdf);
  ToolResult text = RunTool({"pdftotext", "-bbox", "-q", name, "-"});
  if (text.Status != 0) {
    r.Error = "pdftotext: " + text.Output;
    return r;
  }
  const std::string& x = text.Output;
  for (std::size_t at = x.find("<page "); at != std::string::npos; at = x.find("<page ", at + 1)) {
    std::size_t close = x.find('>', at);
    PdfPage page;
    page.Width = Attr(std::string_view(x).substr(at, close - at), "width");
    page.Height = Attr(std::string_view(x).substr(at, close - at), "height");
    std::size_t pageEnd = x.find("</page>", close);
    for (std::size_t w = x.find("<word ", close); w != std::string::npos && w < pageEnd; w = x.find("<word ", w + 1)) {
      std::size_t tagEnd = x.find('>', w), textEnd = x.find("</word>", tagEnd);
      std::string_view tag = std::string_view(x).substr(w, tagEnd - w);
      page.Words.push_back({Attr(tag, "xMin"), Attr(tag, "yMin"), Attr(tag, "xMax"), Attr(tag, "yMax"),
                            Unescape(std::string_view(x).substr(tagEnd + 1, textEnd - tagEnd - 1))});
    }
    r.Pages.push_back(std::move(page));
  }
  return r;
}

namespace {

// The PDF, without what a job puts before it, in a file while f runs.
template <typename F>
auto WithPdfFile(const std::string& bytes, F f) {
  const support::TempDir dir("wl-pdf");
  const std::string name = dir.Name() + "/in.pdf";
  support::WriteFile(name, bytes.substr(std::min(bytes.size(), bytes.find("%PDF-"))));
  return f(name);
}

// pdffonts' lines: the tagged name first, then the type (which may have
// blanks), the encoding and emb, sub, uni, the object's number and
// generation.
std::vector<std::pair<std::string, PdfFont>> TaggedFonts(const std::string& name) {
  std::vector<std::pair<std::string, PdfFont>> fonts;
  std::istringstream lines(RunTool({"pdffonts", name}).Output);
  std::string line;
  for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {}
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() < 7) continue;
    const std::size_t plus = w[0].find('+');
    fonts.push_back({w[0], {plus == std::string::npos ? w[0] : w[0].substr(plus + 1), w[w.size() - 5] == "yes"}});
  }
  return fonts;
}

}  // namespace

std::string PdfText(const std::string& bytes) {
  std::string text = WithPdfFile(bytes, [](const std::string& name) {
    return RunTool({"pdftotext", "-q", name, "-"}).Output;
  });
  // U+202A to U+202E, the embeddings and overrides and their end.
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "\xE2\x80") == 0 && at + 2 < text.size() &&
        static_cast<unsigned char>(text[at + 2]) >= 0xAA && static_cast<unsigned char>(text[at + 2]) <= 0xAE) {
      at += 2;
      continue;
    }
    out.push_back(text[at]);
  }
  return out;
}

std::vector<PdfFont> PdfFonts(const std::string& bytes) {
  std::vector<PdfFont> out;
  for (auto& [tagged, font] : WithPdfFile(bytes, TaggedFonts)) out.push_back(font);
  return out;
}

std::vector<std::string> CharactersWithoutGlyphs(const std::string& bytes) {
  return WithPdfFile(bytes, [](const std::string& name) {
    std::vector<std::string> out;
    const std::vector<std::pair<std::string, PdfFont>> fonts = TaggedFonts(name);
    const std::string x = RunTool({"pdftohtml", "-xml", "-i", "-q", "-stdout", name}).Output;
    // The characters each font of pdftohtml's (by its number) draws.
    std::map<std::string, std::string> family;
    std::map<std::string, std::u32string> drawn;
    for (std::size_t at = x.find("<fontspec "); at != std::string::npos; at = x.find("<fontspec ", at + 1)) {
      const std::string_view tag = std::string_view(x).substr(at, x.find('>', at) - at);
      const auto value = [&](std::string_view key) {
        const std::size_t v = tag.find(std::string(" ").append(key).append("=\"")) + key.size() + 3;
        return std::string(tag.substr(v, tag.find('"', v) - v));
      };
      family[value("id")] = value("family");
    }
    for (std::size_t at = x.find("<text "); at != std::string::npos; at = x.find("<text ", at + 1)) {
      const std::size_t tagEnd = x.find('>', at), end = x.find("</text>", tagEnd);
      const std::string_view tag = std::string_view(x).substr(at, tagEnd - at);
      const std::size_t f = tag.find(" font=\"") + 7;
      std::string text = Unescape(std::string_view(x).substr(tagEnd + 1, end - tagEnd - 1));
      // Bold and italic pieces come inside their own tags.
      for (std::size_t lt; (lt = text.find('<')) != std::string::npos;) text.erase(lt, text.find('>', lt) + 1 - lt);
      for (const char32_t c : platform::DecodeUtf8(text))
        if (c != ' ') drawn[std::string(tag.substr(f, tag.find('"', f) - f))].push_back(c);
    }
    // Whether the installed font of that PostScript name has all of them.
    const auto has = [](const std::string& font, const std::vector<std::string>& hex) {
      std::string set;
      for (const std::string& h : hex) set += (set.empty() ? "" : " ") + h;
      const std::string listed = RunTool({"fc-list", ":postscriptname=" + font + ":charset=" + set, "family"}).Output;
      return listed.find_first_not_of(" \n") != std::string::npos;
    };
    for (auto& [id, chars] : drawn) {
      std::sort(chars.begin(), chars.end());
      chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
      std::vector<std::string> hex;
      for (const char32_t c : chars) {
        char h[16];
        std::snprintf(h, sizeof h, "%X", static_cast<unsigned>(c));
        hex.emplace_back(h);
      }
      // pdftohtml names a font by its tag and family, pdffonts by its tag
      // and whole name, as fontconfig knows it.
      std::string font;
      for (const auto& [tagged, f] : fonts)
        if (tagged.starts_with(family[id])) font = f.Name;
      if (!font.empty() && has(font, hex)) continue;
      for (const std::string& h : hex)
        if (font.empty() || !has(font, {h})) out.push_back("U+" + h + " in " + (font.empty() ? family[id] : font));
    }
    return out;
  });
}

PdfPicture DrawPdfPage(const std::string& bytes, int page, int dpi) {
  PdfPicture pic;
  const support::TempDir dir("wl-ppm");
  const std::string pdf = dir.Name() + "/in.pdf", prefix = dir.Name() + "/out";
  support::WriteFile(pdf, bytes.substr(std::min(bytes.size(), bytes.find("%PDF-"))));
  ToolResult run = RunTool({"pdftoppm", "-gray", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
                            std::to_string(page), "-singlefile", pdf, prefix});
  std::ifstream in(prefix + ".pgm", std::ios::binary);
  std::string magic;
  int width = 0, height = 0, max = 0;
  in >> magic >> width >> height >> max;
  in.get();
  if (run.Status != 0 || magic != "P5" || width <= 0 || height <= 0 || max != 255) {
    pic.Error = "pdftoppm: " + run.Output;
  } else {
    std::string dots(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), '\0');
    in.read(dots.data(), static_cast<std::streamsize>(dots.size()));
    pic.Ink.Width = width;
    pic.Ink.Height = height;
    for (char d : dots) pic.Ink.Dots.push_back(static_cast<unsigned char>(d) < 128 ? 1 : 0);
  }
  return pic;
}

// ------------------------------------------------------------ LabelWriter

DymoReport ReadDymo(const std::string& d) {
  DymoReport r;
  // Parameter bytes of each ESC command a LabelWriter driver sends.
  static const std::map<char, int> Params = {{'Q', 2}, {'B', 1}, {'D', 1}, {'L', 2}, {'f', 2}, {'h', 0}, {'i', 0},
                                             {'e', 0}, {'g', 0}, {'c', 0}, {'E', 0}, {'G', 0}, {'A', 0}, {'@', 0},
                                             {'*', 0}, {'q', 1}, {'n', 0}, {'M', 0}, {'C', 1}};
  int bytesPerLine = 0, tab = 0, length = 0;
  std::vector<std::string> rows;
  bool open = false;
  auto endLabel = [&] {
    if (!open) return;
    DymoLabel label;
    label.LengthDots = length;
    std::size_t widest = 0;
    for (auto& row : rows) widest = std::max(widest, row.size());
    label.Ink.Width = static_cast<int>(widest * 8);
    for (auto& row : rows) AddBitRow(&label.Ink, row);
    r.Labels.push_back(std::move(label));
    rows.clear();
    open = false;
  };
  std::size_t i = 0;
  auto need = [&](std::size_t n) {
    if (i + n > d.size()) {
      r.Error = "stream ends inside a command at byte " + std::to_string(i);
      return false;
    }
    return true;
  };
  while (i < d.size() && r.Error.empty()) {
    unsigned char b = static_cast<unsigned char>(d[i]);
    if (b == 0x1b) {
      if (i + 1 < d.size() && d[i + 1] == 0x1b) {  // the sync run in front
        ++i;
        continue;
      }
      if (!need(2)) break;
      char c = d[i + 1];
      auto p = Params.find(c);
      if (p == Params.end()) {
        r.Error = std::string("unknown command ESC ") + c + " at byte " + std::to_string(i);
        break;
      }
      if (!need(2 + static_cast<std::size_t>(p->second))) break;
      auto arg = [&](int k) { return static_cast<unsigned char>(d[i + 2 + static_cast<std::size_t>(k)]); };
      if (c == 'B') tab = arg(0);
      else if (c == 'D') bytesPerLine = arg(0);
      else if (c == 'L') length = arg(0) << 8 | arg(1);
      else if (c == 'f') {
        open = true;
        for (int k = 0; k < arg(1); ++k) rows.emplace_back();
      } else if (c == 'E' || c == 'G') {
        endLabel();
      }
      i += 2 + static_cast<std::size_t>(p->second);
      continue;
    }
    open = true;
    if (b == 0x16) {  // SYN: one line as it is
      if (!need(1 + static_cast<std::size_t>(bytesPerLine))) break;
      rows.push_back(std::string(static_cast<std::size_t>(tab), '\0') + d.substr(i + 1, bytesPerLine));
      i += 1 + static_cast<std::size_t>(bytesPerLine);
    } else if (b == 0x17) {  // ETB: one line in runs, bit 7 black, low bits + 1 dots
      ++i;
      std::vector<bool> dots;
      while (dots.size() < static_cast<std::size_t>(bytesPerLine) * 8) {
        if (!need(1)) break;
        unsigned char run = static_cast<unsigned char>(d[i++]);
        dots.insert(dots.end(), (run & 0x7f) + 1, (run & 0x80) != 0);
      }
      std::string row(static_cast<std::size_t>(tab), '\0');
      for (std::size_t k = 0; k < dots.size(); k += 8) {
        unsigned char byte = 0;
        for (std::size_t bit = 0; bit < 8; ++bit)
          if (k + bit < dots.size() && dots[k + bit]) byte |= static_cast<unsigned char>(0x80 >> bit);
        row.push_back(static_cast<char>(byte));
      }
      rows.push_back(row);
    } else {
      r.Error = "unexpected byte " + std::to_string(b) + " at " + std::to_string(i);
    }
  }
  if (r.Error.empty()) endLabel();
  return r;
}

// ---------------------------------------------------------------- raster

RasterReport ReadRaster(const std::string& d) {
  RasterReport r;
  std::size_t pos;
  if (d.compare(0, 8, std::string("UNIRAST\0", 8)) == 0) {
    r.Format = "URF";
    pos = 12;
  } else if (d.compare(0, 4, "RaS2") == 0) {
    r.Format = "PWG";
    pos = 4;
  } else {
    r.Error = "neither URF nor PWG raster";
    return r;
  }
  while (pos < d.size()) {
    RasterPage page;
    int width, height;
    const std::size_t header = r.Format == "URF" ? 32 : 1796;
    if (pos + header > d.size()) {
      r.Error = "a page header is cut short";
      return r;
    }
    if (r.Format == "URF") {
      page.BitsPerPixel = static_cast<unsigned char>(d[pos]);
      width = static_cast<int>(Be32(d, pos + 12));
      height = static_cast<int>(Be32(d, pos + 16));
      page.XDpi = page.YDpi = static_cast<int>(Be32(d, pos + 20));
    } else {
      page.XDpi = static_cast<int>(Be32(d, pos + 276));
      page.YDpi = static_cast<int>(Be32(d, pos + 280));
      width = static_cast<int>(Be32(d, pos + 372));
      height = static_cast<int>(Be32(d, pos + 376));
      page.BitsPerPixel = static_cast<int>(Be32(d, pos + 388));
    }
    pos += header;
    const int bpp = page.BitsPerPixel;
    if (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32) {
      r.Error = "unsupported " + std::to_string(bpp) + " bits a pixel";
      return r;
    }
    const std::size_t pixel = bpp == 1 ? 1 : static_cast<std::size_t>(bpp / 8);
    const std::size_t lineBytes = (static_cast<std::size_t>(width) * bpp + 7) / 8;
    page.Ink.Width = width;
    // A byte below half is ink for gray and colour; 1 is ink for 1-bit black.
    const char white = bpp == 1 ? '\0' : '\xff';
    int y = 0;
    while (y < height) {
      if (pos >= d.size()) {
        r.Error = "page " + std::to_string(r.Pages.size() + 1) + " is cut short";
        return r;
      }
      int repeat = static_cast<unsigned char>(d[pos++]) + 1;
      std::string line;
      while (line.size() < lineBytes) {
        if (pos >= d.size()) {
          r.Error = "a line is cut short";
          return r;
        }
        unsigned char c = static_cast<unsigned char>(d[pos++]);
        if (c == 128) {
          line.append(lineBytes - line.size(), white);
        } else if (c < 128) {
          std::string px = d.substr(pos, pixel);
          for (int k = 0; k <= c; ++k) line += px;
          pos += pixel;
        } else {
          std::size_t n = (257 - c) * pixel;
          line += d.substr(pos, n);
          pos += n;
        }
      }
      line.resize(lineBytes);
      for (int k = 0; k < repeat && y < height; ++k, ++y) {
        if (bpp == 1) {
          AddBitRow(&page.Ink, line);
          --page.Ink.Height;  // counted below
        } else {
          for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (std::size_t c = 0; c < std::min<std::size_t>(pixel, 3); ++c)
              sum += static_cast<unsigned char>(line[static_cast<std::size_t>(x) * pixel + c]);
            page.Ink.Dots.push_back(sum < 128 * static_cast<int>(std::min<std::size_t>(pixel, 3)) ? 1 : 0);
          }
        }
        ++page.Ink.Height;
      }
    }
    r.Pages.push_back(std::move(page));
  }
  return r;
}

// -------------------------------------------------------------- Brother QL

BrotherReport ReadBrotherQl(const std::string& d) {
  BrotherReport r;
  auto at = [&](std::size_t k) { return k < d.size() ? static_cast<unsigned char>(d[k]) : 0u; };
  BrotherPage media;  // the last ESC i z
  std::vector<std::string> rows;
  bool compressed = false;
  auto endPage = [&] {
    BrotherPage page = media;
    std::size_t widest = 0;
    for (const auto& row : rows) widest = std::max(widest, row.size());
    page.Ink.Width = static_cast<int>(widest * 8);
    for (const auto& row : rows) {
      // The driver mirrors each row for the head: read it back to front.
      for (int x = page.Ink.Width - 1; x >= 0; --x) {
        const std::size_t byte = static_cast<std::size_t>(x) / 8;
        page.Ink.Dots.push_back(byte < row.size() && (static_cast<unsigned char>(row[byte]) >> (7 - x % 8) & 1));
      }
      ++page.Ink.Height;
    }
    r.Pages.push_back(std::move(page));
    rows.clear();
  };
  for (std::size_t i = 0; i < d.size() && r.Error.empty();) {
    const unsigned b = at(i);
    if (b == 0) {
      ++i;
    } else if (b == 0x1b) {
      const unsigned c = at(i + 1), c2 = at(i + 2);
      if (c == '@') {
        i += 2;
      } else if (c == 'i' && c2 == 'z') {
        media.Kind = at(i + 4) == 0x0a ? "continuous" : at(i + 4) == 0x0b ? "die-cut" : "?";
        media.WidthMm = static_cast<int>(at(i + 5));
        media.LengthMm = static_cast<int>(at(i + 6));
        i += 13;
      } else if (c == 'i' && c2 == 'S') {
        i += 3;
      } else if (c == 'i' && c2 == 'd') {
        i += 5;
      } else if (c == 'i') {
        i += 4;  // M, K, A, a, R, !: one parameter byte
      } else {
        i += 2;
      }
    } else if (b == 'M') {
      compressed = at(i + 1) == 2;
      i += 2;
    } else if (b == 'g' || b == 'G') {
      const std::size_t n = b == 'g' ? (at(i + 1) << 8 | at(i + 2)) : (at(i + 1) | at(i + 2) << 8);
      if (i + 3 + n > d.size()) {
        r.Error = "a raster line is cut short at byte " + std::to_string(i);
        break;
      }
      const std::string_view data(d.data() + i + 3, n);
      rows.push_back(compressed ? UnpackBits(data) : std::string(data));
      i += 3 + n;
    } else if (b == 'Z') {
      rows.emplace_back();
      ++i;
    } else if (b == 0x0c || b == 0x1a) {
      endPage();
      ++i;
    } else {
      r.Error = "unexpected byte " + std::to_string(b) + " at " + std::to_string(i);
    }
  }
  if (r.Error.empty() && !rows.empty()) endPage();
  return r;
}

// ------------------------------------------------------------------- ZPL

ZplReport ReadZpl(const std::string& d) {
  ZplReport r;
  // A count letter: G..Y one to nineteen, g..z twenty to four hundred.
  auto repeat = [](char c) {
    if (c >= 'G' && c <= 'Y') return c - 'F';
    if (c >= 'g' && c <= 'z') return (c - 'f') * 20;
    return 0;
  };
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (std::size_t at = d.find("~DG"); at != std::string::npos; at = d.find("~DG", at + 3)) {
    // ~DGname,total,rowbytes,data
    const std::size_t c1 = d.find(',', at), c2 = d.find(',', c1 + 1), c3 = d.find(',', c2 + 1);
    if (c3 == std::string::npos) {
      r.Error = "a ~DG without its sizes";
      return r;
    }
    const long total = std::atol(d.c_str() + c1 + 1), rowBytes = std::atol(d.c_str() + c2 + 1);
    if (rowBytes <= 0 || total <= 0) {
      r.Error = "a ~DG of no size";
      return r;
    }
    const std::size_t width = static_cast<std::size_t>(rowBytes) * 2;  // hex digits a row
    const long rowCount = total / rowBytes;
    std::vector<std::string> rows;
    std::string cur;
    int count = 0;
    std::size_t i = c3 + 1;
    for (; static_cast<long>(rows.size()) < rowCount && i < d.size(); ++i) {
      const char c = d[i];
      if (c == '\r' || c == '\n') continue;
      if (int n = repeat(c)) {
        count += n;
        continue;
      }
      if (hex(c)) {
        cur.append(static_cast<std::size_t>(count ? count : 1), c);
        count = 0;
      } else if (c == ',') {
        cur.resize(width, '0');
      } else if (c == '!') {
        cur.resize(width, 'F');
      } else if (c == ':') {
        cur = rows.empty() ? std::string(width, '0') : rows.back();
      } else if (c == '^' || c == '~') {
        break;
      }
      if (cur.size() >= width) {
        rows.push_back(cur.substr(0, width));
        cur.clear();
      }
    }
    ZplLabel label;
    const std::size_t format = d.find("^XA", i), pw = d.find("^PW", format);
    if (pw != std::string::npos && pw < d.find("^XZ", format)) label.PrintWidthDots = std::atoi(d.c_str() + pw + 3);
    label.Ink.Width = static_cast<int>(rowBytes * 8);
    for (const std::string& row : rows) {
      for (std::size_t x = 0; x < static_cast<std::size_t>(label.Ink.Width); ++x) {
        const char digit = row[x / 4];
        const int v = digit <= '9' ? digit - '0' : digit - 'A' + 10;
        label.Ink.Dots.push_back(v >> (3 - x % 4) & 1);
      }
      ++label.Ink.Height;
    }
    r.Labels.push_back(std::move(label));
  }
  if (r.Labels.empty()) r.Error = "no ~DG graphic";
  return r;
}

// ------------------------------------------------------------------- PCL

PclReport ReadPcl(const std::string& d, double widthMm, double heightMm, double leftMm) {
  PclReport r;
  int res = 300, unit = 300, mode = 0, y = 0, x = 0;
  std::string seed;
  std::map<int, std::pair<int, std::string>> rows;  // y -> x, row
  std::vector<std::map<int, std::pair<int, std::string>>> pages;
  auto flush = [&] {
    if (!rows.empty()) pages.push_back(std::move(rows));
    rows.clear();
  };
  // Delta row: each command byte's high three bits are a count of bytes
  // less one, its low five an offset (31: more offset bytes follow) from
  // the last byte replaced, on a copy of the row before.
  auto delta = [](std::string_view b, const std::string& prev) {
    std::string out = prev;
    std::size_t pos = 0;
    for (std::size_t k = 0; k < b.size();) {
      const unsigned cmd = static_cast<unsigned char>(b[k++]);
      const std::size_t count = (cmd >> 5) + 1;
      std::size_t offset = cmd & 31;
      if (offset == 31)
        for (unsigned more = 255; more == 255 && k < b.size();) offset += (more = static_cast<unsigned char>(b[k++]));
      pos += offset;
      if (out.size() < pos + count) out.resize(pos + count, '\0');
      out.replace(pos, count, b.substr(k, count));
      k += count;
      pos += count;
    }
    return out;
  };
  for (std::size_t i = 0; i < d.size();) {
    const char c = d[i];
    if (c == '\f') {
      flush();
      y = 0;
      ++i;
      continue;
    }
    if (c != '\x1b' || i + 1 >= d.size()) {
      ++i;
      continue;
    }
    if (d[i + 1] == 'E') {
      i += 2;
      continue;
    }
    if (d.compare(i + 1, 2, "%-") == 0) {  // UEL and PJL up to the X
      const std::size_t xAt = d.find('X', i);
      i = xAt == std::string::npos ? d.size() : xAt + 1;
      continue;
    }
    const char family = d[i + 1], group = i + 2 < d.size() ? d[i + 2] : 0;
    if (family < 0x21 || family > 0x2f || group < 0x60 || group > 0x7e) {
      i += 2;
      continue;
    }
    const std::string g{family, group};
    i += 3;
    // Parameters chain in lower case; the upper case letter ends them.
    for (;;) {
      std::size_t end = i;
      while (end < d.size() &&
             (std::isdigit(static_cast<unsigned char>(d[end])) || d[end] == '.' || d[end] == '-' || d[end] == '+'))
        ++end;
      if (end >= d.size()) {
        i = end;
        break;
      }
      const double value = end > i ? std::atof(d.substr(i, end - i).c_str()) : 0;
      const char letter = d[end];
      i = end + 1;
      const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
      if (g == "*b" && upper == 'W') {
        const std::size_t n = static_cast<std::size_t>(value);
        const std::string_view data(d.data() + i, std::min(n, d.size() - i));
        i += data.size();
        std::string row;
        if (mode == 0) row = std::string(data);
        else if (mode == 1)
          for (std::size_t k = 0; k + 1 < data.size(); k += 2)
            row.append(static_cast<unsigned char>(data[k]) + 1u, data[k + 1]);
        else if (mode == 2) row = UnpackBits(data);
        else if (mode == 3) row = delta(data, seed);
        else row = std::string(data);
        rows[y] = {x, row};
        seed = row;
        ++y;
      } else if (g == "*b" && upper == 'Y') {
        y += static_cast<int>(value);
        seed.assign(seed.size(), '\0');
      } else if (g == "*b" && upper == 'M') {
        mode = static_cast<int>(value);
      } else if (g == "*t" && upper == 'R') {
        res = static_cast<int>(value);
      } else if (g == "&u" && upper == 'D') {
        unit = static_cast<int>(value);
      } else if (g == "*p" && upper == 'Y') {
        y = static_cast<int>(value * res / unit);
      } else if (g == "*p" && upper == 'X') {
        x = static_cast<int>(value * res / unit);
      } else if (g == "&a" && upper == 'V') {
        y = static_cast<int>(value * res / 720);
      } else if (g == "&a" && upper == 'H') {
        x = static_cast<int>(value * res / 720);
      } else if (g == "*r" && upper == 'A') {
        seed.clear();
      }
      if (letter == upper) break;
    }
  }
  flush();
  for (const auto& page : pages) {
    PclPage p;
    p.Dpi = res;
    p.Ink.Width = static_cast<int>(widthMm / 25.4 * res);
    p.Ink.Height = static_cast<int>(heightMm / 25.4 * res);
    p.Ink.Dots.assign(static_cast<std::size_t>(p.Ink.Width) * static_cast<std::size_t>(p.Ink.Height), 0);
    const int left = static_cast<int>(std::lround(leftMm / 25.4 * res));
    for (const auto& [row, line] : page)
      for (std::size_t byte = 0; byte < line.second.size(); ++byte)
        for (int bit = 0; bit < 8; ++bit) {
          if (!(static_cast<unsigned char>(line.second[byte]) >> (7 - bit) & 1)) continue;
          const int px = left + line.first + static_cast<int>(byte) * 8 + bit;
          if (px >= 0 && px < p.Ink.Width && row >= 0 && row < p.Ink.Height)
            p.Ink.Dots[static_cast<std::size_t>(row) * static_cast<std::size_t>(p.Ink.Width) +
                       static_cast<std::size_t>(px)] = 1;
        }
    r.Pages.push_back(std::move(p));
  }
  if (r.Pages.empty()) r.Error = "no PCL raster";
  return r;
}

}  // namespace printlab

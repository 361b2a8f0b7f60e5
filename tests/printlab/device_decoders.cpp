#include "printlab/device_decoders.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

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

}  // namespace printlab

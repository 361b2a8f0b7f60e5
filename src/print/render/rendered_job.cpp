#include "print/render/rendered_job.h"

namespace print {
namespace {

constexpr std::size_t BlockSize = 64 * 1024;
constexpr double PointsPerMm = 72 / 25.4;

}  // namespace

RenderedJob::RenderedJob(const PreparedJob& job, ByteOut& out, int pagesPerDocument)
    : out_(out),
      kind_(job.Plan.Kind),
      sheetName_(job.Sheet ? job.Sheet->Sheet.Name() : ""),
      sheetCells_(job.Sheet ? static_cast<int>(job.Sheet->Sheet.Cells.size()) : 0),
      renderer_(job.Sheet ? LabelRenderer(static_cast<ByteOut&>(*this), *job.Sheet)
                          : LabelRenderer(static_cast<ByteOut&>(*this), job.Pages())) {
  block_.reserve(BlockSize + 4096);
  renderer_.BoundDocuments(pagesPerDocument);
}

void RenderedJob::Move(PageOffset offset) {
  renderer_.MoveDrawing(offset.Across * PointsPerMm, offset.Down * PointsPerMm);
}

void RenderedJob::AddLabel(const Label& label) {
  renderer_.AddLabel(label);
  ++labels_;
}

void RenderedJob::Write(std::string_view bytes) {
  block_.append(bytes);
  if (block_.size() >= BlockSize) SendBlock();
}

void RenderedJob::SendBlock() {
  std::string full;
  full.swap(block_);
  block_.reserve(BlockSize + 4096);
  if (!full.empty()) out_.Write(full);
}

void RenderedJob::Finish() {
  renderer_.Finish();
  SendBlock();
}

void RenderedJob::NextDocument() {
  SendBlock();
  out_.NextDocument();
}

std::string RenderedJob::Remark() const {
  std::string remark;
  const int cut = renderer_.CutLabels();
  if (cut > 0) {
    remark = std::to_string(cut) + (cut == 1 ? " label" : " labels") + " did not fit " +
             (kind_ == JobKind::Sheets ? "the cells of " + sheetName_
                                       : std::string("what the printer prints of the label")) +
             " even at 6 pt and " + (cut == 1 ? "was" : "were") + " cut at " +
             (kind_ == JobKind::Sheets ? "the cell's edge" : "its edge");
  }
  if (const int boxes = renderer_.LabelsMissingGlyphs(); boxes > 0) {
    if (!remark.empty()) remark += "\n";
    remark += std::to_string(boxes) + (boxes == 1 ? " label has" : " labels have") +
              " characters that no installed font has, drawn as boxes (fonts-noto-core and fonts-noto-cjk have "
              "most scripts)";
  }
  const std::vector<int> moved = renderer_.MovedCells();
  if (!moved.empty()) {
    if (!remark.empty()) remark += "\n";
    remark += moved.size() == 1 ? "cell " : "cells ";
    for (std::size_t i = 0; i < moved.size(); ++i) {
      if (i > 0) remark += i + 1 == moved.size() ? " and " : ", ";
      remark += std::to_string(moved[i]);
    }
    remark += " of " + sheetName_ + (moved.size() == 1 ? " lies" : " lie") +
              " partly outside what the printer prints of the page: the text was moved inside it";
  }
  return remark;
}

std::string RenderedJob::KindName() const { return std::string(print::KindName(kind_)); }

std::optional<SheetPlace> RenderedJob::SheetEnd() const {
  if (sheetCells_ == 0 || renderer_.LastCell() == 0) return std::nullopt;
  return SheetPlace{sheetName_, sheetCells_, renderer_.LastCell() % sheetCells_ + 1};
}

}  // namespace print

#include "print/rendered_job.h"

namespace print {
namespace {

constexpr std::size_t BlockSize = 64 * 1024;

}  // namespace
RenderedJob::RenderedJob(const PreparedJob& job, LabelStock stock, std::function<void(std::string_view)> out)
    : out_(std::move(out)),
      sheetName_(job.Sheet ? job.Sheet->Sheet.Name() : ""),
      renderer_(job.Sheet ? LabelRenderer(static_cast<ByteOut&>(*this), *job.Sheet)
                          : LabelRenderer(static_cast<ByteOut&>(*this))),
      stream_(renderer_) {
  block_.reserve(BlockSize + 4096);
  stream_.SetStock(stock);
}

void RenderedJob::Write(std::string_view bytes) {
  block_.append(bytes);
  if (block_.size() < BlockSize) return;
  std::string full;
  full.swap(block_);
  block_.reserve(BlockSize + 4096);
  out_(full);
}

void RenderedJob::Finish() {
  stream_.Finish();
  std::string rest;
  rest.swap(block_);
  if (!rest.empty()) out_(rest);
}

RenderedJob::RenderedJob(const PreparedJob& job, LabelStock stock, std::function<void(std::string_view)> out,
                         int pagesPerDocument, std::function<void()> nextDocument)
    : RenderedJob(job, stock, std::move(out)) {
  nextDocument_ = std::move(nextDocument);
  renderer_.BoundDocuments(pagesPerDocument);
}

void RenderedJob::NextDocument() {
  std::string rest;
  rest.swap(block_);
  block_.reserve(BlockSize + 4096);
  if (!rest.empty()) out_(rest);
  if (nextDocument_) nextDocument_();
}

std::string RenderedJob::Remark() const {
  const int cut = renderer_.CutLabels();
  if (cut == 0) return {};
  return std::to_string(cut) + (cut == 1 ? " label" : " labels") + " did not fit the cells of " + sheetName_ +
         " even at 6 pt and " + (cut == 1 ? "was" : "were") + " cut at the cell's edge";
}

}  // namespace print

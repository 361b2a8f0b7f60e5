#include "print/rendered_job.h"

namespace print {
RenderedJob::RenderedJob(const PreparedJob& job, LabelStock stock, std::function<void(std::string_view)> out)
    : out_(std::move(out)),
      sheetName_(job.Sheet ? job.Sheet->Sheet.Name() : ""),
      renderer_(job.Sheet ? LabelRenderer(static_cast<ByteOut&>(*this), *job.Sheet)
                          : LabelRenderer(static_cast<ByteOut&>(*this))),
      stream_(renderer_) {
  stream_.SetStock(stock);
}

std::string RenderedJob::Remark() const {
  const int cut = renderer_.CutLabels();
  if (cut == 0) return {};
  return std::to_string(cut) + (cut == 1 ? " label" : " labels") + " did not fit the cells of " + sheetName_ +
         " even at 6 pt and " + (cut == 1 ? "was" : "were") + " cut at the cell's edge";
}

}  // namespace print

#include "print/render/pdf_pages.h"

#include <memory>

#include "print/render/prepared_job.h"
#include "print/render/rendered_job.h"

namespace print {

LabelPages* MakePdfPages(const PrintOptions* layout, LabelStock stock, ByteOut* out, std::string* why) {
  PreparedJob job;
  if (!PrepareJob(nullptr, stock, *layout, &job, why)) return nullptr;
  return std::make_unique<RenderedJob>(job, *out).release();
}

}  // namespace print

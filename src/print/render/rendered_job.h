// One job of rendered labels: whole labels in, the PDF out to wherever the
// job sends its document, a page or a sheet at a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "print/byte_out.h"
#include "print/label_pages.h"
#include "print/print_options.h"
#include "print/render/label_renderer.h"
#include "print/render/prepared_job.h"

namespace print {

class RenderedJob final : public LabelPages, private ByteOut {
 public:
  // out gets the PDF as it is made; it may stop the program by throwing,
  // and that comes back from the AddLabel or Finish that was writing.  With
  // pagesPerDocument above 0, documents of at most that many pages: every
  // byte of one document has gone to out when out.NextDocument is called,
  // before the first byte of the next.
  RenderedJob(const PreparedJob& job, ByteOut& out, int pagesPerDocument = 0);
  RenderedJob(const RenderedJob&) = delete;
  RenderedJob& operator=(const RenderedJob&) = delete;

  // The user's nudge of every page, before the first label.
  void Move(PageOffset offset);

  void AddLabel(const Label& label) override;
  void Finish() override;
  std::string Remark() const override;
  std::string KindName() const override;
  std::optional<SheetPlace> SheetEnd() const override;

  int Labels() const { return labels_; }
  int Pages() const { return renderer_.Pages(); }
  int Documents() const { return renderer_.Documents(); }

 private:
  // cairo writes in pieces of a few bytes: they leave in blocks.
  void Write(std::string_view bytes) override;
  void NextDocument() override;
  void SendBlock();

  ByteOut& out_;
  JobKind kind_;
  std::string block_;
  std::string sheetName_;
  int sheetCells_ = 0;  // sheets only
  LabelRenderer renderer_;
  int labels_ = 0;
};

}  // namespace print

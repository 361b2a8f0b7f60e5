// One job of rendered labels: the printed lines in, the PDF out to
// wherever the job sends its document, a page or a sheet at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "print/job_plan.h"
#include "print/label_renderer.h"
#include "print/label_stream.h"

namespace print {

class RenderedJob final : private ByteOut {
 public:
  // out gets the PDF as it is made; it may stop the program by throwing,
  // and that comes back from the Line or Finish that was writing.
  RenderedJob(const PreparedJob& job, LabelStock stock, std::function<void(std::string_view)> out);
  // The same, in documents of at most pagesPerDocument pages: every byte of
  // one document has gone to out when nextDocument is called, before the
  // first byte of the next.
  RenderedJob(const PreparedJob& job, LabelStock stock, std::function<void(std::string_view)> out, int pagesPerDocument,
              std::function<void()> nextDocument);
  RenderedJob(const RenderedJob&) = delete;
  RenderedJob& operator=(const RenderedJob&) = delete;

  void SetStock(LabelStock stock) { stream_.SetStock(stock); }
  void Line(std::string_view line) { stream_.WriteLine(line); }
  void Finish();

  int Labels() const { return stream_.Labels(); }
  int Pages() const { return renderer_.Pages(); }
  int Documents() const { return renderer_.Documents(); }
  // "3 labels did not fit the cells of Avery 5160 and were cut", or empty.
  std::string Remark() const;

 private:
  // cairo writes in pieces of a few bytes: they leave in blocks.
  void Write(std::string_view bytes) override;
  void NextDocument() override;

  std::function<void(std::string_view)> out_;
  std::function<void()> nextDocument_;
  std::string block_;
  std::string sheetName_;
  LabelRenderer renderer_;
  LabelStream stream_;
};

}  // namespace print

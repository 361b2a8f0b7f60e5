#include "print/pdf_file_printer.h"

#include "platform/runtime.h"
#include "print/plugin_entries.h"

namespace print {

PdfFilePrinter::~PdfFilePrinter() = default;

void PdfFilePrinter::PrintLabel(const Label& label) {
  if (!pages_) StartJob(label.Stock);
  pages_->AddLabel(label);
  printed_->Lines += static_cast<long>(label.Lines.size());
}

void PdfFilePrinter::StartJob(LabelStock stock) {
  std::string why;
  if (!make_) {
    make_ = reinterpret_cast<MakePages>(platform::LoadPluginSymbol(PdfPluginFile, "wrenlet_pdf_pages", &why));
    if (!make_) Fail(why);
  }
  // A job refused before its first page (a sheet that is not there) leaves
  // the file as it was.
  std::unique_ptr<LabelPages> pages(make_(&layout_, stock, this, &why));
  if (!pages) Fail(why);
  if (!file_.IsOpen() && !file_.Open(path_, &why)) Fail(why);
  pages_ = std::move(pages);
  failed_ = false;
  // Each run replaces the file: what earlier runs put there is gone.
  printed_ = PrintedJob{PrintedJob::Way::File, path_, {}, 0, 0, pages_->KindName()};
}

void PdfFilePrinter::EndJob() {
  if (!pages_) return;
  std::unique_ptr<LabelPages> pages = std::move(pages_);
  // A job whose file failed is dropped, not finished.
  if (failed_) return;
  pages->Finish();
  lastSheetEnd_ = pages->SheetEnd();
  if (const std::string remark = pages->Remark(); !remark.empty()) remarks_ += remark + "\n";
  try {
    file_.Close();
  } catch (const OutputFailed& e) {
    Fail(e.Reason);
  }
}

void PdfFilePrinter::Write(std::string_view bytes) {
  try {
    file_.Write(bytes);
  } catch (const OutputFailed& e) {
    // The renderer is the caller: it is let go at the end of the job.
    failed_ = true;
    Fail(e.Reason);
  }
}

void PdfFilePrinter::Fail(const std::string& reason) {
  platform::RunError(platform::IoErr::DeviceWriteFault, "on printer " + path_ + " (" + reason + ")");
}

std::vector<PrintedJob> PdfFilePrinter::PrintedJobs() const {
  if (!printed_) return {};
  return {*printed_};
}

}  // namespace print

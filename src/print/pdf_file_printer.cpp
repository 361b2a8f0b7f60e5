#include "print/pdf_file_printer.h"

#include "platform/runtime.h"
#include "print/plugin_entries.h"

namespace print {

PdfFilePrinter::~PdfFilePrinter() = default;

void PdfFilePrinter::PrintLabel(const Label& label) {
  if (!pages_) StartJob(label.Stock);
  try {
    pages_->AddLabel(label);
  } catch (const OutputFailed& e) {
    Failed(e);
  }
  printed_->Lines += static_cast<long>(label.Lines.size());
}

void PdfFilePrinter::StartJob(LabelStock stock) {
  std::string why;
  if (!make_) {
    make_ = reinterpret_cast<MakePages>(platform::LoadPluginSymbol(PdfPluginFile, "wrenlet_pdf_pages", &why));
    if (!make_) Fail(why);
  }
  if (!file_.IsOpen() && !file_.Open(path_, &why)) Failed(OutputFailed{why});
  // A job refused before its first page (a sheet that is not there) leaves
  // the file as it was: nothing is put in its place before the job ends.
  pages_.reset(make_(&layout_, stock, &file_, &why));
  if (!pages_) {
    file_.Discard();
    Fail(why);
  }
  // Each run replaces the file: what earlier runs put there is gone.
  printed_ = PrintedJob{PrintedJob::Way::File, path_, {}, 0, 0, pages_->KindName()};
}

void PdfFilePrinter::EndJob() {
  if (!pages_) return;
  try {
    pages_->Finish();
    file_.Commit();
  } catch (const OutputFailed& e) {
    Failed(e);
  }
  lastSheetEnd_ = pages_->SheetEnd();
  if (const std::string remark = pages_->Remark(); !remark.empty()) remarks_ += remark + "\n";
  pages_.reset();
}

void PdfFilePrinter::Failed(const OutputFailed& failure) {
  // The renderer is let go before the file, so nothing more is written.
  pages_.reset();
  file_.Discard();
  if (fault_ == FileFault::Output) throw failure;
  Fail(failure.Reason);
}

void PdfFilePrinter::Fail(const std::string& reason) {
  platform::RunError(platform::IoErr::DeviceWriteFault, "on printer " + path_ + " (" + reason + ")");
}

std::vector<PrintedJob> PdfFilePrinter::PrintedJobs() const {
  if (!printed_) return {};
  return {*printed_};
}

}  // namespace print

// The PDF a queue would get, written into a file instead of printed: label
// pages, or sheets when a sheet is named or asked for.  Each run (each job)
// replaces the file once it is whole.  The renderer comes from the PDF
// plugin at the first label; libcups is never loaded for it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/label_pages.h"
#include "print/output_file.h"
#include "print/print_options.h"
#include "print/printer.h"

namespace print {

// How a job's pages are made: the PDF plugin's entry, or for a program that
// links the renderer itself (a test, a benchmark) print::MakePdfPages.
using MakePages = LabelPages* (*)(const PrintOptions* layout, LabelStock stock, ByteOut* out, std::string* why);

// How a file that cannot be written is told: as a printer that failed (a
// device write fault stops the program: the menus' WRENLET_PRINT_FILE), or
// as the user's output file (OutputFailed: the command line's -o).
enum class FileFault { Printer, Output };

class PdfFilePrinter final : public Printer {
 public:
  // make nullptr: from the PDF plugin, loaded at the first label.
  PdfFilePrinter(std::string path, PrintOptions layout, MakePages make = nullptr, FileFault fault = FileFault::Printer)
      : path_(std::move(path)), layout_(std::move(layout)), make_(make), fault_(fault) {}
  ~PdfFilePrinter() override;
  PdfFilePrinter(const PdfFilePrinter&) = delete;
  PdfFilePrinter& operator=(const PdfFilePrinter&) = delete;

  // Gets the file ready now, for the first job to write.
  bool Prepare(std::string* why) override { return file_.Open(path_, why); }
  void PrintLabel(const Label& label) override;
  void EndJob() override;
  void SetLayout(const PrintOptions& layout) override { layout_ = layout; }
  std::string Remarks() const override { return remarks_; }
  std::vector<PrintedJob> PrintedJobs() const override;
  std::optional<SheetPlace> LastJobEnd() const override { return lastSheetEnd_; }

 private:
  void StartJob(LabelStock stock);
  // The job is dropped, the file as it was, and the failure told.
  [[noreturn]] void Failed(const OutputFailed& failure);
  [[noreturn]] void Fail(const std::string& reason);

  std::string path_;
  PrintOptions layout_;
  MakePages make_;
  FileFault fault_;
  OutputFile file_;
  std::unique_ptr<LabelPages> pages_;  // while a job runs
  std::string remarks_;
  std::optional<PrintedJob> printed_;  // the last job's
  std::optional<SheetPlace> lastSheetEnd_;
};

}  // namespace print

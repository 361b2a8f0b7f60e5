// The real printer: jobs to the user's default CUPS destination, or the
// file LPT1.PRN when there is no CUPS server or it has no destination.  A
// raw or text-only queue gets the printed bytes unchanged; a queue that
// takes the stock's size gets one PDF page a label; any other gets the
// labels on sheets of its paper.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/file_printer.h"
#include "print/printer.h"
#include "print/render/rendered_job.h"

// libcups' own name for its connection, declared here to keep its headers out.
typedef struct _http_s http_t;  // NOLINT(bugprone-reserved-identifier,modernize-use-using)

namespace print {

struct CupsPrinterSettings {
  // Empty: the server every CUPS client would use (CUPS_SERVER, client.conf,
  // the local socket, localhost).  Otherwise a "host[:port]" or socket path
  // that replaces that choice.
  std::string Server;
  // Whether a server that is missing or dead stops the program (the user
  // named it) or only means "no CUPS here" and sends the stream to the file.
  // Ignored when Server is empty: then CUPS_SERVER makes it explicit.
  bool ServerExplicit = true;
  // How long any one step (connect, a request's answer, a blocked write) may
  // make no progress before the printer counts as dead.
  int TimeoutMs = 5000;
  std::string FallbackFile = "LPT1.PRN";
  // Empty: the destination every CUPS client would choose (LPDEST, PRINTER,
  // the lpoptions default), or the file when there is none.  Otherwise the
  // one destination to print to: a server without it, or no server at all,
  // stops the program.
  std::string Destination;
  // Label pages to a queue with a raster driver go as PDF documents of at
  // most this many pages each, in one job: cairo keeps a little for every
  // page of a document until its end, so a long run stays in the same
  // memory.  Other queues get one document whatever its length (see
  // TakesSeveralDocuments).
  int PagesPerDocument = 1000;
  // How rendered labels are laid out.
  PrintOptions Layout = PrintOptionsFromEnvironment();
};

// Chooses its way out at the first label, never before: start-up stays free
// of any network or socket work.  One job runs from the first label after
// EndJob (or the start) to the next EndJob, so a quantity run is one job.
// Every failure stops the program with a device write fault naming the
// printer and the reason.
class CupsPrinter final : public Printer, private ByteOut {
 public:
  explicit CupsPrinter(CupsPrinterSettings settings = {});
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  void PrintLabel(const Label& label) override;
  void EndJob() override;
  void SetLayout(const PrintOptions& layout) override { settings_.Layout = layout; }
  std::string Remarks() const override;
  std::vector<PrintedJob> PrintedJobs() const override;
  std::optional<SheetPlace> LastJobEnd() const override { return lastSheetEnd_; }

  // What the first Write chose: the CUPS queue's name, the fallback file's
  // path, or empty while nothing has been printed.
  const std::string& Destination() const { return destination_; }
  bool UsesFile() const { return file_ != nullptr; }
  // The last job's kind: "raw", "label pages" or "sheets"; and its id on
  // the server (0 for a file).
  std::string_view JobKindName() const { return KindName(kind_); }
  int LastJobId() const { return lastJobId_; }
  // How many documents carried the last job's labels.
  int LastJobDocuments() const { return documents_; }

 private:
  enum class Choice { Undecided, Cups, File };

  void Choose();
  void UseFile(std::string why);
  void StartJob(LabelStock stock);
  // The job's bytes, raw lines or the rendered PDF, to the open document.
  void Write(std::string_view bytes) override;
  void NextDocument() override;
  void SendDocument(bool last);
  void EndDocument();
  void Disconnect();
  bool Connect(std::string* why);
  std::string TransportReason() const;
  std::string NoAnswer() const;
  [[noreturn]] void Fail(const std::string& reason);

  CupsPrinterSettings settings_;
  Choice choice_ = Choice::Undecided;
  std::string host_;  // the server as libcups resolved it
  int port_ = 0;
  bool explicit_ = true;
  std::string destination_;
  std::string printerUri_;
  std::string resource_;
  std::unique_ptr<FilePrinter> file_;  // the fallback file, when chosen
  http_t* http_ = nullptr;             // open only while a job runs
  int jobId_ = 0;
  int lastJobId_ = 0;
  int documents_ = 0;
  bool severalDocuments_ = false;  // the running job's documents end with a closing request

  JobKind kind_ = JobKind::Raw;
  std::unique_ptr<RenderedJob> rendered_;   // while a rendered job runs
  std::unique_ptr<RenderedJob> abandoned_;  // a failed one, kept until its calls have returned
  std::optional<SheetPlace> lastSheetEnd_;  // of the last job ended, on sheets
  std::string remarks_;
  std::vector<PrintedJob> printed_;  // the last entry is the one being written
};

}  // namespace print

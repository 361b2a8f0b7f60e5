// The real printer: jobs to the user's default CUPS destination, or the
// file LPT1.PRN when there is no CUPS server or it has no destination.  A
// raw or text-only queue gets the printed bytes unchanged; a queue that
// takes the stock's size gets one PDF page a label; any other gets the
// labels on sheets of its paper.  With an output file in the options, the
// PDF goes there and no server is asked.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.h"
#include "platform/printer.h"
#include "print/rendered_job.h"

// libcups' own name for its connection, declared here to keep its headers out.
typedef struct _http_s http_t;  // NOLINT(bugprone-reserved-identifier,modernize-use-using)

namespace platform {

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
  // memory.  Other queues, and a PDF file, get one document whatever its
  // length (see print::TakesSeveralDocuments).
  int PagesPerDocument = 1000;
};

// Chooses its way out at the first Write, never before: start-up stays free
// of any network or socket work.  One job runs from the first Write after
// EndJob (or the start) to the next EndJob, so a quantity run is one job.
// Every failure stops the program with a device write fault naming the
// printer and the reason.
class CupsPrinter : public PrinterDevice {
 public:
  explicit CupsPrinter(CupsPrinterSettings settings = {});
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  void Write(std::string_view bytes) override;
  void EndJob() override;
  void SetStock(LabelStock stock) override;
  void SetOptions(const PrintOptions& options) override;
  std::string Remarks() const override;
  std::vector<PrintedJob> PrintedJobs() const override { return printed_; }

  // What the first Write chose: the CUPS queue's name, the fallback file's
  // path, or empty while nothing has been printed.
  const std::string& Destination() const { return destination_; }
  bool UsesFile() const { return file_ != nullptr; }
  // The last job's kind: "raw", "label pages" or "sheets"; and its id on
  // the server (0 for a file).
  std::string_view Kind() const { return print::KindName(kind_); }
  int LastJobId() const { return lastJobId_; }
  // How many documents carried the last job's labels.
  int LastJobDocuments() const { return documents_; }

 private:
  enum class Choice { Undecided, Cups, File, PdfFile };

  void Choose();
  void UseFile(std::string why);
  void StartJob();
  void StartFileJob();
  bool Prepare(const print::QueueFacts* queue, print::PreparedJob* job);
  void SendRendered(std::string_view bytes);
  void SendDocument(bool last);
  void EndDocument();
  void NextDocument();
  void WriteFile(std::string_view bytes);
  void Disconnect();
  bool Connect(std::string* reason);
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
  std::unique_ptr<FilePrinter> file_;
  http_t* http_ = nullptr;  // open only while a job runs
  int jobId_ = 0;
  int lastJobId_ = 0;
  int documents_ = 0;
  bool severalDocuments_ = false;  // the running job's documents end with a closing request

  PrintOptions options_ = PrintOptionsFromEnvironment();
  LabelStock stock_ = LabelStock::Small;
  print::JobKind kind_ = print::JobKind::Raw;
  std::unique_ptr<print::RenderedJob> rendered_;  // while a rendered job runs
  std::unique_ptr<print::RenderedJob> abandoned_; // a failed one, kept until its calls have returned
  int pdfFd_ = -1;                                // the output file's, while its job runs
  std::string remarks_;
  std::vector<PrintedJob> printed_;  // the last entry is the one being written
};

// The printer the program uses, to `destination` when one is named.
// Cheap: nothing is contacted until the first line is printed.
std::unique_ptr<PrinterDevice> OpenSystemPrinter(const std::string& destination = {});

}  // namespace platform

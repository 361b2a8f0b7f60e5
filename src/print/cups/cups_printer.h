// The real printer: jobs to the user's default CUPS destination, or the
// file LPT1.PRN when there is no CUPS server or it has no destination.  A
// raw or text-only queue gets the printed bytes unchanged; a label printer
// gets one PDF page a label on the label it has loaded; any other gets the
// labels on sheets of its paper.
#pragma once

#include <chrono>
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
  // How long any one wait on the server (to connect, for an answer, for it
  // to take the bytes sent) may make no progress before the server counts
  // as stopped.
  int TimeoutMs = 5000;
  // How long the whole conversation of a run may go without an answer from
  // the server, the waits of its steps and the Cancel-Job after a failure
  // together: a run to a server that has stopped ends within this.
  int SilenceLimitMs = 20000;
  // How long the job's state is watched after its last document: a job the
  // server or the printer gives up on within this is reported as failed.
  int JobStateWaitMs = 2000;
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
// printer and the reason; a job it made and could not finish is cancelled
// first, so that nothing half-made stays queued.
class CupsPrinter final : public Printer, private ByteOut {
 public:
  explicit CupsPrinter(CupsPrinterSettings settings = {});
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  void PrintLabel(const Label& label) override;
  // Sends the rest of the job and closes it, then watches its state for
  // up to JobStateWaitMs: a job the server aborts or cancels, or a printer
  // that stops or reports an error meanwhile, stops the program with the
  // printer's words.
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
  using Clock = std::chrono::steady_clock;

  void Choose();
  void UseFile(std::string why);
  void StartJob(LabelStock stock);
  // The job's bytes, raw blocks or the rendered PDF, to the open document.
  void Write(std::string_view bytes) override;
  void NextDocument() override;
  void SendDocument(bool last);
  void EndDocument();
  void CheckJob();
  void Disconnect();
  bool Connect(std::string* why);
  // Each wait from now on gets what is left of the run's silence, at most
  // TimeoutMs; doing names what the program was doing, for messages.
  void Waiting(const char* doing);
  void Answered() { lastAnswer_ = Clock::now(); }
  int WaitMs() const;
  std::string TransportReason() const;
  std::string NoAnswer() const;
  std::string JobName(int id) const;
  // The job made and not finished, cancelled on a connection of its own;
  // what became of it, for the message.
  std::string CancelUnfinishedJob();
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
  int jobId_ = 0;                      // the job being made, until its last document is in
  int lastJobId_ = 0;
  int documents_ = 0;
  bool severalDocuments_ = false;  // the running job's documents end with a closing request
  Clock::time_point lastAnswer_;   // when the server last answered
  const char* doing_ = "";

  JobKind kind_ = JobKind::Raw;
  std::unique_ptr<RenderedJob> rendered_;   // while a rendered job runs
  std::unique_ptr<RenderedJob> abandoned_;  // a failed one, kept until its calls have returned
  std::optional<SheetPlace> lastSheetEnd_;  // of the last job ended, on sheets
  RawBlocks raw_{static_cast<ByteOut&>(*this)};
  std::string remarks_;
  std::vector<PrintedJob> printed_;  // the last entry is the one being written
};

}  // namespace print

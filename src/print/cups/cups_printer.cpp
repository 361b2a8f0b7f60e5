#include "print/cups/cups_printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime.h"
#include "print/cups/queue_facts.h"
#include "print/destination.h"

namespace print {
namespace {

// libcups calls this when a wait has made no progress for the connection's
// time-out.  Waiting on would let a server that accepts but never answers
// hang the program, so every stall is the end.
int GiveUp(http_t*, void*) { return 0; }

bool IsSocketPath(const std::string& host) { return !host.empty() && host[0] == '/'; }

// The errno of one connect(), waiting at most a second for it.
int TryConnect(const sockaddr* addr, socklen_t len, int family) {
  int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return errno;
  int err = 0;
  if (::connect(fd, addr, len) != 0) {
    err = errno;
    if (err == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 1000) <= 0) {
        err = ETIMEDOUT;
      } else {
        socklen_t n = sizeof err;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &n) != 0) err = errno;
      }
    }
  }
  ::close(fd);
  return err;
}

// libcups reports every failed connect as "Host is down".  The real cause
// (no such socket, connection refused, no route) is one connect() away, and
// it is what a user needs to read.  Only asked after a quick failure, so it
// costs at most a short wait more.
std::string ConnectProblem(const std::string& host, int port) {
  int err = 0;
  if (IsSocketPath(host)) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", host.c_str());
    err = TryConnect(reinterpret_cast<sockaddr*>(&a), sizeof a, AF_UNIX);
  } else {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return {};
    for (addrinfo* a = list; a; a = a->ai_next) {
      err = TryConnect(a->ai_addr, a->ai_addrlen, a->ai_family);
      if (err == 0) break;
    }
    ::freeaddrinfo(list);
  }
  return err == 0 ? std::string() : std::strerror(err);
}

// Status codes below 0x0200 are the successful ones.
bool Failed(ipp_t* response) {
  return response == nullptr || ippGetStatusCode(response) >= IPP_STATUS_REDIRECTION_OTHER_SITE;
}

// "5 s", "0.3 s": a time as messages say it.
std::string Seconds(std::chrono::steady_clock::duration d) {
  const double s = std::chrono::duration<double>(d).count();
  char buf[32];
  std::snprintf(buf, sizeof buf, s < 0.95 ? "%.1f s" : "%.0f s", s);
  return buf;
}

const char* Text(ipp_t* response, const char* name) {
  ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
  const char* text = a ? ippGetString(a, 0, nullptr) : nullptr;
  return text && *text ? text : nullptr;
}

ipp_t* Request(ipp_op_t op, const std::string& printerUri) {
  ipp_t* request = ippNewRequest(op);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.c_str());
  return request;
}

}  // namespace

CupsPrinter::CupsPrinter(CupsPrinterSettings settings) : settings_(std::move(settings)) {}

CupsPrinter::~CupsPrinter() {
  rendered_.reset();
  Disconnect();
}

std::string CupsPrinter::Remarks() const { return remarks_; }

std::vector<PrintedJob> CupsPrinter::PrintedJobs() const { return file_ ? file_->PrintedJobs() : printed_; }

void CupsPrinter::PrintLabel(const Label& label) {
  if (choice_ == Choice::Undecided) Choose();
  if (choice_ == Choice::File) {
    file_->PrintLabel(label);
    return;
  }
  if (jobId_ == 0) StartJob(label.Stock);
  if (rendered_) rendered_->AddLabel(label);
  else raw_.Add(label);
  printed_.back().Lines += static_cast<long>(label.Lines.size());
}

void CupsPrinter::Write(std::string_view bytes) {
  // A flush of libcups' buffer that times out or breaks is not passed on:
  // the call still says "continue", the bytes are gone, and every later
  // write waits the whole time-out again.  Only the connection's error tells.
  if (cupsWriteRequestData(http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE || httpError(http_) != 0)
    Fail(TransportReason());
  Answered();
}

void CupsPrinter::EndJob() {
  if (choice_ == Choice::File) file_->EndJob();
  if (choice_ != Choice::Cups || jobId_ == 0) return;
  lastSheetEnd_.reset();
  if (rendered_) {
    rendered_->Finish();
    if (!rendered_->Remark().empty()) remarks_ += rendered_->Remark() + "\n";
    lastSheetEnd_ = rendered_->SheetEnd();
    rendered_.reset();
  } else {
    raw_.Flush();
  }
  EndDocument();
  if (severalDocuments_) {
    // No document of a stream knows it is the last while it is sent: the
    // job is closed by a last one without data, as libcups' own
    // cupsCloseDestJob does for a server without Close-Job.
    Waiting("closing the job");
    ipp_t* request = Request(IPP_OP_SEND_DOCUMENT, printerUri_);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
    ipp_t* response = cupsDoRequest(http_, request, resource_.c_str());
    bool failed = Failed(response);
    ippDelete(response);
    if (failed) Fail(TransportReason());
    Answered();
  }
  // The job is whole on the server: from here on it is not cancelled.
  jobId_ = 0;
  CheckJob();
  Disconnect();
}

void CupsPrinter::Choose() {
  Answered();
  // libcups keeps the server it found; asking afresh lets the environment of
  // this moment decide, as a new lp would.
  if (!settings_.Server.empty()) {
    cupsSetServer(settings_.Server.c_str());
    explicit_ = settings_.ServerExplicit;
  } else {
    cupsSetServer(nullptr);
    const char* env = std::getenv("CUPS_SERVER");
    explicit_ = env && *env;
  }
  host_ = cupsServer();
  port_ = ippPort();
  // Without CUPS_SERVER libcups falls back to the local socket when it is
  // there, else to localhost: neither is a server the user asked for.  Any
  // other name came from a client.conf, which is asking.
  if (settings_.Server.empty() && !explicit_) explicit_ = host_ != "localhost" && !IsSocketPath(host_);
  // A destination asked for by name needs its server.
  const char* named = settings_.Destination.empty() ? nullptr : settings_.Destination.c_str();
  if (named) {
    explicit_ = true;
    destination_ = named;
  }

  std::string reason;
  if (!Connect(&reason)) {
    if (explicit_) Fail(reason);
    UseFile("no CUPS printer found");
    return;
  }

  Waiting("looking for the printer");
  cups_dest_t* dest = cupsGetNamedDest(http_, named, nullptr);
  if (!dest) {
    if (!named) named = CupsDestinationInEnvironment();
    if (cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND || httpError(http_) != 0) Fail(TransportReason());
    // The user named a printer that is not there: writing to a file instead
    // would hide the mistake.
    if (named) {
      destination_ = named;
      Fail(cupsLastErrorString());
    }
    // A server without a default destination: the file keeps the labels.
    Disconnect();
    UseFile("the CUPS server has no default printer");
    return;
  }
  Answered();

  destination_ = dest->name;
  char uri[HTTP_MAX_URI];
  const char* supported = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
  if (supported) {
    std::snprintf(uri, sizeof uri, "%s", supported);
  } else {
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     dest->name);
  }
  cupsFreeDests(1, dest);
  printerUri_ = uri;

  char scheme[32], user[256], host[256], resource[1024];
  int port = 0;
  if (httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host, sizeof host, &port,
                      resource, sizeof resource) < HTTP_URI_STATUS_OK)
    Fail("bad printer address " + printerUri_);
  resource_ = resource;
  choice_ = Choice::Cups;
}

void CupsPrinter::UseFile(std::string why) {
  file_ = std::make_unique<FilePrinter>(settings_.FallbackFile, std::move(why));
  destination_ = settings_.FallbackFile;
  choice_ = Choice::File;
}

bool CupsPrinter::Connect(std::string* why) {
  Waiting("connecting");
  const int wait = WaitMs();
  auto start = Clock::now();
  http_ = httpConnect2(host_.c_str(), port_, nullptr, AF_UNSPEC, cupsEncryption(), 1, wait, nullptr);
  if (!http_) {
    int err = errno;
    const char* text = cupsLastErrorString();
    *why = text && *text ? text : std::strerror(err);
    if (Clock::now() - start < std::chrono::milliseconds(wait)) {
      std::string real = ConnectProblem(host_, port_);
      if (!real.empty()) *why = real;
    } else {
      *why = NoAnswer();
    }
    return false;
  }
  Answered();
  Waiting("connecting");
  return true;
}

void CupsPrinter::Waiting(const char* doing) {
  doing_ = doing;
  const int wait = WaitMs();
  if (wait <= 0) Fail(NoAnswer());
  if (http_) httpSetTimeout(http_, wait / 1000.0, GiveUp, nullptr);
}

int CupsPrinter::WaitMs() const {
  const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastAnswer_).count();
  return static_cast<int>(std::min<long long>(settings_.TimeoutMs, settings_.SilenceLimitMs - silent));
}

void CupsPrinter::StartJob(LabelStock stock) {
  // A connection per job: the server drops idle ones while the program
  // waits for the user, and a fresh one tells at once whether it is still
  // there.  The run's silence starts now.
  Answered();
  if (!http_) {
    std::string reason;
    if (!Connect(&reason)) Fail(reason);
  }
  const char* user = cupsUser();

  // A stopped queue still takes jobs and keeps them; the labels would not
  // come out, so that counts as a failure here and now.
  // The same answer says what kind of queue it is.
  std::vector<const char*> wanted = {"printer-state", "printer-state-message", "printer-is-accepting-jobs"};
  wanted.insert(wanted.end(), QueueFactAttributes, QueueFactAttributes + QueueFactAttributeCount);
  ipp_t* request = Request(IPP_OP_GET_PRINTER_ATTRIBUTES, printerUri_);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, user);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(wanted.size()),
                nullptr, wanted.data());
  Waiting("asking for the queue's state");
  ipp_t* response = cupsDoRequest(http_, request, resource_.c_str());
  if (Failed(response)) {
    ippDelete(response);
    Fail(TransportReason());
  }
  Answered();
  ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  std::string why;
  if (accepting && !ippGetBoolean(accepting, 0)) {
    why = "not accepting jobs";
  } else if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
    why = "stopped";
  }
  if (!why.empty()) {
    if (const char* text = Text(response, "printer-state-message")) why += std::string(": ") + text;
    ippDelete(response);
    Fail(why);
  }
  QueueFacts facts = FactsFromAttributes(response, destination_);
  ippDelete(response);

  // Any queue's PPD (or its lack) but a raw one's is part of the choice.
  // Nothing is sent before the choice stands: a queue that cannot print
  // the labels prints nothing.
  const PrintOptions& layout = settings_.Layout;
  if (ChoiceNeedsPpd(facts, layout)) {
    Waiting("reading the queue's driver");
    if (!AddPpdFacts(http_, &facts)) Fail(TransportReason());
    Answered();
  }
  PreparedJob job;
  if (std::string refusal; !PlanQueueJob(facts, stock, layout, &job, &refusal)) Fail(refusal);
  kind_ = job.Plan.Kind;

  request = Request(IPP_OP_CREATE_JOB, printerUri_);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, user);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "WrenLet Label");
  if (kind_ != JobKind::Raw) {
    // Everything the layout depends on, so that no lpoptions or server
    // default (number-up, scaling, another size) changes it; the device's
    // own settings (darkness, tray) stay the queue's.
    if (!job.Plan.Media.empty())
      ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr, job.Plan.Media.c_str());
    ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_ENUM, "orientation-requested", job.Plan.Orientation);
    ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "print-scaling", nullptr, "none");
    ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_INTEGER, "number-up", 1);
  }
  Waiting("making the job");
  response = cupsDoRequest(http_, request, resource_.c_str());
  ipp_attribute_t* id = Failed(response) ? nullptr : ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
  int jobId = id ? ippGetInteger(id, 0) : 0;
  ippDelete(response);
  if (jobId <= 0) Fail(TransportReason());
  Answered();

  jobId_ = lastJobId_ = jobId;
  raw_.Drop();
  // One document, or for label pages to a raster driver several of
  // PagesPerDocument pages, the job closed at its end.
  severalDocuments_ = kind_ != JobKind::Raw && TakesSeveralDocuments(facts, job.Plan);
  documents_ = 0;
  SendDocument(!severalDocuments_);
  printed_.push_back({PrintedJob::Way::Cups, destination_, {}, jobId, 0, std::string(JobKindName())});
  if (kind_ != JobKind::Raw) {
    rendered_ = std::make_unique<RenderedJob>(job, static_cast<ByteOut&>(*this),
                                              severalDocuments_ ? settings_.PagesPerDocument : 0);
    rendered_->Move(layout.Offset);
  }
}

void CupsPrinter::SendDocument(bool last) {
  // A document goes out as one chunked request that stays open until its
  // end, its bytes in blocks as the labels are made.
  ipp_t* request = Request(IPP_OP_SEND_DOCUMENT, printerUri_);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, "labels");
  // Formats the queue lists, as the plan made sure.
  const std::string format(kind_ == JobKind::Raw ? RawFormat : PdfFormat);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format.c_str());
  ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", last ? 1 : 0);
  Waiting("sending the labels");
  http_status_t status = cupsSendRequest(http_, request, resource_.c_str(), CUPS_LENGTH_VARIABLE);
  ippDelete(request);
  if (status != HTTP_STATUS_CONTINUE) Fail(TransportReason());
  Answered();
  ++documents_;
}

// Ends the chunked document and reads the server's verdict on it.
void CupsPrinter::EndDocument() {
  Waiting("ending the labels' document");
  ipp_t* response = cupsGetResponse(http_, resource_.c_str());
  bool failed = Failed(response);
  ippDelete(response);
  if (failed) Fail(TransportReason());
  Answered();
}

void CupsPrinter::NextDocument() {
  EndDocument();
  SendDocument(false);
}

void CupsPrinter::CheckJob() {
  // The job may fail in the server's filters, its backend or the printer
  // soon after it is taken, and the server then marks it aborted or stops
  // the queue; a job still printing when the time is up was sent, and no
  // more is claimed of it.
  static const char* const jobWanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
  static const char* const printerWanted[] = {"printer-state", "printer-state-reasons", "printer-state-message"};
  const auto until = Clock::now() + std::chrono::milliseconds(settings_.JobStateWaitMs);
  const std::string name = JobName(lastJobId_);
  for (;;) {
    ipp_t* request = Request(IPP_OP_GET_JOB_ATTRIBUTES, printerUri_);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", lastJobId_);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, jobWanted);
    Waiting("looking at the job's state");
    ipp_t* job = cupsDoRequest(http_, request, "/jobs/");
    // The job is whole on the server: one that cannot be asked about any
    // more is still sent.
    if (Failed(job)) {
      ippDelete(job);
      return;
    }
    Answered();
    request = Request(IPP_OP_GET_PRINTER_ATTRIBUTES, printerUri_);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, printerWanted);
    ipp_t* printer = cupsDoRequest(http_, request, resource_.c_str());
    if (Failed(printer)) {
      ippDelete(job);
      ippDelete(printer);
      return;
    }
    Answered();

    std::string failure;
    const char* jobWords = Text(job, "job-printer-state-message");
    const char* printerWords = Text(printer, "printer-state-message");
    ipp_attribute_t* stateAttr = ippFindAttribute(job, "job-state", IPP_TAG_ENUM);
    const int state = stateAttr ? ippGetInteger(stateAttr, 0) : 0;
    if (state == IPP_JSTATE_ABORTED) failure = "the job " + name + " was aborted";
    else if (state == IPP_JSTATE_CANCELED) failure = "the job " + name + " was canceled";
    else if (state == IPP_JSTATE_STOPPED) failure = "the job " + name + " was stopped";
    if (failure.empty()) {
      ipp_attribute_t* pstate = ippFindAttribute(printer, "printer-state", IPP_TAG_ENUM);
      if (pstate && ippGetInteger(pstate, 0) == IPP_PSTATE_STOPPED) failure = "the printer stopped";
      if (ipp_attribute_t* reasons = ippFindAttribute(printer, "printer-state-reasons", IPP_TAG_KEYWORD))
        for (int i = 0; failure.empty() && i < ippGetCount(reasons); ++i)
          if (const char* reason = ippGetString(reasons, i, nullptr);
              reason && std::string_view(reason).ends_with("-error"))
            failure = std::string("the printer reports ") + reason;
      if (!failure.empty()) failure += " after taking the job " + name;
    }
    if (!failure.empty()) {
      const char* words = jobWords ? jobWords : printerWords;
      if (words) failure += std::string(": ") + words;
    }
    ippDelete(job);
    ippDelete(printer);
    if (!failure.empty()) Fail(failure);
    const auto now = Clock::now();
    if (state == IPP_JSTATE_COMPLETED || now >= until) return;
    std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(100), until - now));
  }
}

void CupsPrinter::Disconnect() {
  if (http_) httpClose(http_);
  http_ = nullptr;
  jobId_ = 0;
}

std::string CupsPrinter::JobName(int id) const { return destination_ + "-" + std::to_string(id); }

std::string CupsPrinter::TransportReason() const {
  int err = http_ ? httpError(http_) : 0;
  // A wait the time-out callback gave up on leaves EWOULDBLOCK.
  if (err == ETIMEDOUT || err == EWOULDBLOCK) return NoAnswer();
  if (cupsLastError() >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
    const char* text = cupsLastErrorString();
    if (text && *text) return text;
  }
  if (err != 0) return std::strerror(err);
  return "printer error";
}

std::string CupsPrinter::NoAnswer() const {
  return "no answer from the server for " + Seconds(Clock::now() - lastAnswer_) + " while " + doing_;
}

std::string CupsPrinter::CancelUnfinishedJob() {
  const std::string name = JobName(jobId_);
  const int wait = WaitMs();
  if (wait <= 0) return "; the job " + name + " it made is left to the server: no time was left to cancel it";
  // A stopped server takes the request into its socket and cancels the
  // job once it runs again, though it cannot say so now.  So the request
  // goes whole, without waiting for a "100 Continue" (which the server
  // would send to a connection that has gone by then, and give up on the
  // request).
  std::string failure;
  bool unanswered = false;
  http_t* http = httpConnect2(host_.c_str(), port_, nullptr, AF_UNSPEC, cupsEncryption(), 1, wait, nullptr);
  if (http) {
    httpSetTimeout(http, wait / 1000.0, GiveUp, nullptr);
    ipp_t* request = Request(IPP_OP_CANCEL_JOB, printerUri_);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(http, ippLength(request));
    ipp_state_t sent = IPP_STATE_ERROR;
    if (httpPost(http, "/jobs/") == 0)
      while ((sent = ippWrite(http, request)) != IPP_STATE_DATA && sent != IPP_STATE_ERROR) {}
    ippDelete(request);
    ipp_t* response = sent == IPP_STATE_DATA ? cupsGetResponse(http, "/jobs/") : nullptr;
    if (Failed(response)) {
      const int err = httpError(http);
      unanswered = sent == IPP_STATE_DATA && (err == ETIMEDOUT || err == EWOULDBLOCK);
      const char* text = cupsLastErrorString();
      failure = text && *text ? text : std::strerror(err ? err : EIO);
    }
    ippDelete(response);
    httpClose(http);
  } else {
    failure = std::strerror(errno);
  }
  if (failure.empty()) return "; the job " + name + " it made is cancelled";
  if (unanswered) return "; the job " + name + " it made is asked to be cancelled, with no answer yet";
  return "; the job " + name + " it made could not be cancelled: " + failure;
}

void CupsPrinter::Fail(const std::string& reason) {
  // The document in progress is dropped, not finished: nothing more of it
  // is written.  Its renderer may be the caller, so it is let go later.
  if (rendered_) abandoned_ = std::move(rendered_);
  raw_.Drop();
  const int unfinished = jobId_;
  if (http_) httpClose(http_);
  http_ = nullptr;
  std::string why = reason;
  if (unfinished > 0) why += CancelUnfinishedJob();
  jobId_ = 0;
  std::string name = destination_;
  if (name.empty()) name = IsSocketPath(host_) ? host_ : host_ + ":" + std::to_string(port_);
  platform::RunError(platform::IoErr::DeviceWriteFault, "on printer " + name + " (" + why + ")");
}

}  // namespace print

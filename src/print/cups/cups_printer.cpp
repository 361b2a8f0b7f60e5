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
  if (rendered_) {
    rendered_->AddLabel(label);
    printed_.back().Lines += static_cast<long>(label.Lines.size());
    return;
  }
  WriteRawLines(label, *this);
}

void CupsPrinter::Write(std::string_view bytes) {
  // A flush of libcups' buffer that times out or breaks is not passed on:
  // the call still says "continue", the bytes are gone, and every later
  // line waits the whole time-out again.  Only the connection's error tells.
  if (cupsWriteRequestData(http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE || httpError(http_) != 0)
    Fail(TransportReason());
  // A raw job counts its lines as they go.
  if (!rendered_) ++printed_.back().Lines;
}

void CupsPrinter::EndJob() {
  if (choice_ != Choice::Cups || jobId_ == 0) return;
  lastSheetEnd_.reset();
  if (rendered_) {
    rendered_->Finish();
    if (!rendered_->Remark().empty()) remarks_ += rendered_->Remark() + "\n";
    lastSheetEnd_ = rendered_->SheetEnd();
    rendered_.reset();
  }
  EndDocument();
  if (severalDocuments_) {
    // No document of a stream knows it is the last while it is sent: the
    // job is closed by a last one without data, as libcups' own
    // cupsCloseDestJob does for a server without Close-Job.
    ipp_t* request = ippNewRequest(IPP_OP_SEND_DOCUMENT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri_.c_str());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
    ipp_t* response = cupsDoRequest(http_, request, resource_.c_str());
    bool failed = Failed(response);
    ippDelete(response);
    if (failed) Fail(TransportReason());
  }
  Disconnect();
}

void CupsPrinter::Choose() {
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
  auto start = std::chrono::steady_clock::now();
  http_ = httpConnect2(host_.c_str(), port_, nullptr, AF_UNSPEC, cupsEncryption(), 1, settings_.TimeoutMs, nullptr);
  if (!http_) {
    int err = errno;
    const char* text = cupsLastErrorString();
    *why = text && *text ? text : std::strerror(err);
    if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(settings_.TimeoutMs)) {
      std::string real = ConnectProblem(host_, port_);
      if (!real.empty()) *why = real;
    } else {
      *why = NoAnswer();
    }
    return false;
  }
  httpSetTimeout(http_, settings_.TimeoutMs / 1000.0, GiveUp, nullptr);
  return true;
}

void CupsPrinter::StartJob(LabelStock stock) {
  // A connection per job: the server drops idle ones while the program
  // waits for the user, and a fresh one tells at once whether it is still
  // there.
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
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri_.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, user);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(wanted.size()),
                nullptr, wanted.data());
  ipp_t* response = cupsDoRequest(http_, request, resource_.c_str());
  if (Failed(response)) {
    ippDelete(response);
    Fail(TransportReason());
  }
  ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
  std::string why;
  if (accepting && !ippGetBoolean(accepting, 0)) {
    why = "not accepting jobs";
  } else if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
    why = "stopped";
  }
  if (!why.empty()) {
    const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
    if (text && *text) why += std::string(": ") + text;
    ippDelete(response);
    Fail(why);
  }
  QueueFacts facts = FactsFromAttributes(response, destination_);
  ippDelete(response);

  // Any queue's PPD (or its lack) but a raw one's is part of the choice.
  // Nothing is sent before the choice stands: a queue that cannot print
  // the labels prints nothing.
  const PrintOptions& layout = settings_.Layout;
  if (ChoiceNeedsPpd(facts, layout)) AddPpdFacts(http_, &facts);
  PreparedJob job;
  if (std::string refusal; !PlanQueueJob(facts, stock, layout, &job, &refusal)) Fail(refusal);
  kind_ = job.Plan.Kind;

  request = ippNewRequest(IPP_OP_CREATE_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri_.c_str());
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
  response = cupsDoRequest(http_, request, resource_.c_str());
  ipp_attribute_t* id = Failed(response) ? nullptr : ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
  int jobId = id ? ippGetInteger(id, 0) : 0;
  ippDelete(response);
  if (jobId <= 0) Fail(TransportReason());

  jobId_ = lastJobId_ = jobId;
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
  // end, so each line leaves the program when it is printed.
  ipp_t* request = ippNewRequest(IPP_OP_SEND_DOCUMENT);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri_.c_str());
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, "labels");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               kind_ == JobKind::Raw ? CUPS_FORMAT_RAW : CUPS_FORMAT_PDF);
  ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", last ? 1 : 0);
  http_status_t status = cupsSendRequest(http_, request, resource_.c_str(), CUPS_LENGTH_VARIABLE);
  ippDelete(request);
  if (status != HTTP_STATUS_CONTINUE) Fail(TransportReason());
  ++documents_;
}

// Ends the chunked document and reads the server's verdict on it.
void CupsPrinter::EndDocument() {
  ipp_t* response = cupsGetResponse(http_, resource_.c_str());
  bool failed = Failed(response);
  ippDelete(response);
  if (failed) Fail(TransportReason());
}

void CupsPrinter::NextDocument() {
  EndDocument();
  SendDocument(false);
}

void CupsPrinter::Disconnect() {
  if (http_) httpClose(http_);
  http_ = nullptr;
  jobId_ = 0;
}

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
  int ms = settings_.TimeoutMs;
  return "no answer from the server in " +
         (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms");
}

void CupsPrinter::Fail(const std::string& reason) {
  // The document in progress is dropped, not finished: nothing more of it
  // is written.  Its renderer may be the caller, so it is let go later.
  if (rendered_) abandoned_ = std::move(rendered_);
  Disconnect();
  std::string name = destination_;
  if (name.empty()) name = IsSocketPath(host_) ? host_ : host_ + ":" + std::to_string(port_);
  platform::RunError(platform::IoErr::DeviceWriteFault, "on printer " + name + " (" + reason + ")");
}

}  // namespace print

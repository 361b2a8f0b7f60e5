#include "printlab/print_lab.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "support/files.h"

namespace printlab {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Whether the server hands out a PPD for the queue.
bool HasPpd(const std::string& socket, const std::string& queue) {
  http_t* http = httpConnect2(socket.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (!http) return false;
  int fd = ::memfd_create("ppd", MFD_CLOEXEC);
  const bool found = fd >= 0 && cupsGetFd(http, ("/printers/" + queue + ".ppd").c_str(), fd) == HTTP_STATUS_OK;
  if (fd >= 0) ::close(fd);
  httpClose(http);
  return found;
}

}  // namespace

// ---------------------------------------------------------- FakeIppPrinter

FakeIppPrinter::FakeIppPrinter(fs::path dir, fs::path attributes, std::string stubLibrary)
    : dir_(std::move(dir)), attributes_(std::move(attributes)), stub_(std::move(stubLibrary)) {}

FakeIppPrinter::~FakeIppPrinter() { Stop(); }

bool FakeIppPrinter::Start(std::string* why) {
  fs::create_directories(dir_ / "spool");
  port_ = FreePort();
  int log = ::open((dir_ / "ippeve.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // -n localhost: with 127.0.0.1 it insists on an IPv6 listener and stops.
  // -k keeps each job's file; -r off announces no service subtype.
  pid_ = SpawnTool({"ippeveprinter", "-v", "-k", "-d", (dir_ / "spool").string(), "-p", std::to_string(port_), "-n",
                    "localhost", "-r", "off", "-a", attributes_.string(), "LabelPrinter"},
                   {"LD_PRELOAD=" + stub_}, log);
  ::close(log);
  if (pid_ < 0) {
    *why = "ippeveprinter is not installed (Debian package cups-ipp-utils)";
    return false;
  }
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (CanConnect(port_)) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      *why = "ippeveprinter stopped: " + Log();
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
  *why = "ippeveprinter did not listen within 10 s: " + Log();
  Stop();
  return false;
}

void FakeIppPrinter::Stop() { StopProcess(&pid_); }

std::string FakeIppPrinter::Uri() const { return "ipp://127.0.0.1:" + std::to_string(port_) + "/ipp/print"; }

std::string FakeIppPrinter::Log() const { return support::ReadFile(dir_ / "ippeve.log"); }

std::vector<std::string> FakeIppPrinter::WaitForDocuments(std::size_t n, std::chrono::milliseconds limit) const {
  auto deadline = std::chrono::steady_clock::now() + limit;
  std::map<fs::path, std::uintmax_t> lastSize;
  for (;;) {
    // Job files are named "ID-name.ext": in the order of their ids.
    std::vector<std::pair<int, fs::path>> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_ / "spool", ec)) {
      std::string name = e.path().filename().string();
      if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0])) || !e.is_regular_file()) continue;
      files.emplace_back(std::atoi(name.c_str()), e.path());
    }
    std::sort(files.begin(), files.end());
    // A document counts once its size has held still for one look.
    bool settled = files.size() >= n;
    for (const auto& [id, path] : files) {
      auto size = fs::file_size(path, ec);
      if (lastSize[path] != size || size == 0) settled = false;
      lastSize[path] = size;
    }
    if ((settled && !files.empty()) || std::chrono::steady_clock::now() > deadline) {
      std::vector<std::string> docs;
      for (const auto& f : files) docs.push_back(support::ReadFile(f.second));
      return docs;
    }
    std::this_thread::sleep_for(300ms);
  }
}

// ---------------------------------------------------------------- PrintLab

const char* QueueName(Queue q) {
  switch (q) {
    case Queue::Raw: return "RAW";
    case Queue::Pdf: return "PDF";
    case Queue::Dymo: return "DYMO";
    case Queue::Dymo4xl: return "DYMO4XL";
    case Queue::Ql570: return "QL570";
    case Queue::Ql800: return "QL800";
    case Queue::Zebra: return "ZEBRA";
    case Queue::LaserJet: return "LASERJET";
    case Queue::Pixma: return "PIXMA";
    case Queue::RawPpd: return "RAWPPD";
    case Queue::Label: return "LABEL";
  }
  return "?";
}

PrintLab::PrintLab() : cups_(dir_.Path() / "cupsd") {}

PrintLab::~PrintLab() {
  cups_.Stop();
  label_.reset();
}

namespace {

// gutenprint names its models with its version ("gutenprint.5.3://..."):
// the one installed, as lpinfo lists it.
std::string GutenprintModel(cupstest::PrivateCups& cups, const char* product) {
  std::string out;
  if (!cups.Admin({"lpinfo", "--make-and-model", product, "-m"}, &out)) return {};
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = std::min(out.size(), out.find('\n', at));
    const std::string line = out.substr(at, end - at);
    if (line.starts_with("gutenprint")) return line.substr(0, line.find(' '));
    at = end + 1;
  }
  return {};
}

}  // namespace

bool PrintLab::Start(std::string* why, std::vector<Queue> queues) {
  fs::create_directories(dir_.Path() / "cupsd");
  if (!cups_.Start(why)) return false;
  if (queues.empty())
    queues = {Queue::Raw,   Queue::Pdf,      Queue::Dymo,  Queue::Dymo4xl, Queue::Ql570, Queue::Ql800,
              Queue::Zebra, Queue::LaserJet, Queue::Pixma, Queue::RawPpd,  Queue::Label};
  auto wanted = [&](Queue q) { return std::find(queues.begin(), queues.end(), q) != queues.end(); };
  // The driver, and the media a user sets when loading them.
  struct QueueSetUp {
    Queue q;
    std::string model;  // lpadmin -m, or with a "/" a PPD file for -P
    std::vector<std::string> loaded;
  } setUps[] = {
      {Queue::Raw, "raw", {}},
      {Queue::Pdf, "lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd", {}},
      {Queue::Dymo, "dymo:0/cups/model/lw450.ppd", {"PageSize=w79h252"}},
      {Queue::Dymo4xl, "dymo:0/cups/model/lw4xl.ppd", {"PageSize=w79h252"}},
      {Queue::Ql570,
       "ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd",
       {"PageSize=29x90mm", "MediaType=Labels"}},
      {Queue::Ql800, "ptouch:0/ppd/ptouch-driver/Brother-QL-800-ptouch-ql.ppd", {"PageSize=62mm", "MediaType=Tape"}},
      {Queue::Zebra, "drv:///sample.drv/zebra.ppd", {"PageSize=w288h144"}},
      {Queue::LaserJet, "drv:///hpcups.drv/hp-laserjet_4000_series-pcl3.ppd", {"PageSize=Letter"}},
      {Queue::Pixma, "", {"PageSize=Letter"}},
      {Queue::RawPpd, WRENLET_RAW_ONLY_PPD, {}},
  };
  for (QueueSetUp& s : setUps) {
    if (!wanted(s.q)) continue;
    if (s.q == Queue::Pixma && (s.model = GutenprintModel(cups_, "Canon PIXMA iP8750")).empty()) {
      *why = "no gutenprint driver for the Canon PIXMA iP8750 (Debian package printer-driver-gutenprint)";
      return false;
    }
    auto sink = std::make_unique<cupstest::ByteSink>();
    std::string uri = "socket://127.0.0.1:" + std::to_string(sink->Port()) + "/?snmp=false";
    std::vector<std::string> argv = {
        "lpadmin", "-p", QueueName(s.q), "-E", "-v", uri, s.model.find('/') == 0 ? "-P" : "-m", s.model};
    for (const std::string& o : s.loaded) {
      argv.push_back("-o");
      argv.push_back(o);
    }
    if (!cups_.Admin(argv, why)) return false;
    sinks_[s.q] = std::move(sink);
  }
  if (wanted(Queue::Label)) {
    label_ = std::make_unique<FakeIppPrinter>(dir_.Path() / "ipp", WRENLET_LABEL_PRINTER_CONF, WRENLET_AVAHI_STUB);
    if (!label_->Start(why)) return false;
    // -m everywhere asks the printer itself for its attributes.
    if (!cups_.Admin({"lpadmin", "-p", QueueName(Queue::Label), "-E", "-v", label_->Uri(), "-m", "everywhere"}, why))
      return false;
    // The driverless queue's PPD is made from the printer's answer after
    // lpadmin returns: until then the queue looks raw.
    auto deadline = std::chrono::steady_clock::now() + 30s;
    for (;;) {
      if (HasPpd(cups_.Socket(), QueueName(Queue::Label))) break;
      if (std::chrono::steady_clock::now() > deadline) {
        *why = "the driverless queue got no PPD within 30 s";
        return false;
      }
      std::this_thread::sleep_for(100ms);
    }
  }
  return !wanted(Queue::Raw) || cups_.Admin({"lpadmin", "-d", QueueName(Queue::Raw)}, why);
}

std::vector<std::string> PrintLab::WaitForDevice(Queue q, std::size_t n, std::chrono::milliseconds limit) {
  if (q == Queue::Label) return label_->WaitForDocuments(n, limit);
  return sinks_.at(q)->WaitForJobs(n, limit);
}

bool PrintLab::Submit(Queue q, const fs::path& file, const std::vector<std::string>& options, std::string* why) {
  std::vector<std::string> argv = {"lp", "-d", QueueName(q)};
  for (const auto& o : options) {
    argv.push_back("-o");
    argv.push_back(o);
  }
  argv.push_back(file.string());
  return cups_.Admin(argv, why);
}

bool PrintLab::WaitIdle(Queue q, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    std::string out;
    if (cups_.Admin({"lpstat", "-o", QueueName(q)}, &out) && out.find_first_not_of(" \n") == std::string::npos)
      return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

}  // namespace printlab

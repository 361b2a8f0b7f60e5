// The real parts the print tests run against: a private cupsd with queues
// of the printers people own, from their Debian drivers, each with the
// media loaded as a user sets it (lpadmin -o PageSize=...), each feeding a
// device the test can read back.
//   RAW      no driver                          -> the bytes as sent
//   PDF      cups-filters' Generic PDF PPD       -> PDF (wrapped in PJL), Letter
//   DYMO     printer-driver-dymo LW 450, 30252    -> the LabelWriter stream
//   DYMO4XL  printer-driver-dymo LW 4XL, 30252    -> the LabelWriter stream
//   QL570    printer-driver-ptouch, DK-11201      -> Brother QL raster, die-cut 29 x 90 mm
//   QL800    printer-driver-ptouch, 62 mm tape    -> Brother QL raster, continuous
//   ZEBRA    CUPS' label.drv Zebra ZPL, 4 x 2 in  -> ZPL graphics
//   LASERJET hpcups LaserJet 4000, Letter         -> PCL raster
//   PIXMA    gutenprint Canon PIXMA iP8750, Letter -> Canon's raster commands
//   RAWPPD   a PPD that takes raw bytes only      -> the bytes as sent
//   LABEL    driverless (IPP Everywhere)          -> ippeveprinter keeps the raster it gets
// Socket devices carry "/?snmp=false": without it a driver queue's backend
// first waits seconds on an SNMP query to the sink.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "printlab/run_tool.h"
#include "system/cups_server.h"

namespace printlab {

// ippeveprinter as a driverless printer, its attributes from a file, on
// 127.0.0.1; every job it takes stays in its folder.  Its DNS-SD calls are
// answered by a stub library, so no avahi-daemon is needed and nothing is
// announced.
class FakeIppPrinter {
 public:
  FakeIppPrinter(std::filesystem::path dir, std::filesystem::path attributes, std::string stubLibrary);
  ~FakeIppPrinter();
  FakeIppPrinter(const FakeIppPrinter&) = delete;
  FakeIppPrinter& operator=(const FakeIppPrinter&) = delete;

  bool Start(std::string* why);
  void Stop();
  std::string Uri() const;
  std::string Log() const;
  // The documents it has received whole (files that stopped growing),
  // oldest first, once there are n or the time is up.
  std::vector<std::string> WaitForDocuments(std::size_t n, std::chrono::milliseconds limit) const;

 private:
  std::filesystem::path dir_, attributes_;
  std::string stub_;
  int port_ = 0;
  int pid_ = -1;
};

enum class Queue { Raw, Pdf, Dymo, Dymo4xl, Ql570, Ql800, Zebra, LaserJet, Pixma, RawPpd, Label };
const char* QueueName(Queue q);

class PrintLab {
 public:
  PrintLab();
  ~PrintLab();
  PrintLab(const PrintLab&) = delete;
  PrintLab& operator=(const PrintLab&) = delete;

  // Starts everything and creates the queues (all of them when none are
  // named), RAW the default.
  bool Start(std::string* why, std::vector<Queue> queues = {});
  std::string Socket() const { return cups_.Socket(); }
  cupstest::PrivateCups& Cups() { return cups_; }
  const std::filesystem::path& Dir() const { return dir_.Path(); }

  // What the queue's device has received so far, one entry a job; waits
  // until there are n or the time is up.
  std::vector<std::string> WaitForDevice(Queue q, std::size_t n, std::chrono::milliseconds limit);
  // Submits a file with lp and the given options ("media=...").
  bool Submit(Queue q, const std::filesystem::path& file, const std::vector<std::string>& options, std::string* why);
  // Waits until the queue has no job left (done, failed or cancelled).
  bool WaitIdle(Queue q, std::chrono::milliseconds limit);

 private:
  cupstest::TempDir dir_;
  cupstest::PrivateCups cups_;
  std::map<Queue, std::unique_ptr<cupstest::ByteSink>> sinks_;
  std::unique_ptr<FakeIppPrinter> label_;
};

}  // namespace printlab

#include "print/cups/queue_facts.h"

#include <cups/cups.h>
#include <sys/mman.h>
#include <unistd.h>

#include <iterator>
#include <string>

#include "print/render/ppd_facts.h"

namespace print {
namespace {

// IPP gives lengths in hundredths of a millimetre.
double Points(int hundredthsMm) { return hundredthsMm * 72.0 / 2540; }

int Member(ipp_t* col, const char* name) {
  ipp_attribute_t* a = ippFindAttribute(col, name, IPP_TAG_INTEGER);
  return a ? ippGetInteger(a, 0) : 0;
}

// A media-col value: its size and margins (no name: the caller has it).
Media MediaOfCol(ipp_t* col) {
  Media m;
  if (ipp_attribute_t* size = ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION)) {
    ipp_t* s = ippGetCollection(size, 0);
    m.Size = {Points(Member(s, "x-dimension")), Points(Member(s, "y-dimension"))};
  }
  m.Margins = {Points(Member(col, "media-left-margin")), Points(Member(col, "media-right-margin")),
               Points(Member(col, "media-top-margin")), Points(Member(col, "media-bottom-margin"))};
  if (ipp_attribute_t* name = ippFindAttribute(col, "media-size-name", IPP_TAG_ZERO))
    if (const char* text = ippGetString(name, 0, nullptr)) m.Name = text;
  return m;
}

std::vector<std::string> Strings(ipp_t* response, const char* name) {
  std::vector<std::string> out;
  if (ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO))
    for (int i = 0; i < ippGetCount(a); ++i)
      if (const char* s = ippGetString(a, i, nullptr)) out.emplace_back(s);
  return out;
}

}  // namespace

const char* const QueueFactAttributes[] = {
    "printer-make-and-model", "printer-type", "media-supported", "media-default",
    "media-col-default",      "media-ready",  "media-col-ready", "document-format-supported"};
const int QueueFactAttributeCount = static_cast<int>(std::size(QueueFactAttributes));

QueueFacts FactsFromAttributes(ipp_t* response, const std::string& queue) {
  QueueFacts f;
  f.Name = queue;
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-make-and-model", IPP_TAG_TEXT))
    f.MakeAndModel = ippGetString(a, 0, nullptr);
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-type", IPP_TAG_ENUM))
    f.PrinterType = ippGetInteger(a, 0);
  f.MediaSupported = Strings(response, "media-supported");
  if (const auto d = Strings(response, "media-default"); !d.empty()) f.MediaDefault = d.front();
  if (ipp_attribute_t* a = ippFindAttribute(response, "media-col-default", IPP_TAG_BEGIN_COLLECTION))
    f.DefaultCol = MediaOfCol(ippGetCollection(a, 0));
  const std::vector<std::string> ready = Strings(response, "media-ready");
  ipp_attribute_t* readyCol = ippFindAttribute(response, "media-col-ready", IPP_TAG_BEGIN_COLLECTION);
  for (std::size_t i = 0; i < ready.size(); ++i) {
    Media m;
    if (readyCol && static_cast<int>(i) < ippGetCount(readyCol))
      m = MediaOfCol(ippGetCollection(readyCol, static_cast<int>(i)));
    m.Name = ready[i];
    if (m.Size.Width <= 0)
      if (auto size = SizeOfMediaName(ready[i])) m.Size = *size;
    if (m.Size.Width > 0) f.Ready.push_back(m);
  }
  f.DocumentFormats = Strings(response, "document-format-supported");
  return f;
}

bool AddPpdFacts(http_t* http, QueueFacts* facts) {
  // Into memory: a PPD is some tens of kilobytes, and no file is left behind.
  int fd = ::memfd_create("ppd", MFD_CLOEXEC);
  if (fd < 0) return true;
  const std::string resource = "/printers/" + facts->Name + ".ppd";
  const http_status_t status = cupsGetFd(http, resource.c_str(), fd);
  if (status == HTTP_STATUS_OK) {
    std::string text;
    char buf[8192];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ReadPpdFacts(text, facts);
  }
  ::close(fd);
  // Not found is an answer; a broken connection is not.
  return status == HTTP_STATUS_OK || (status >= HTTP_STATUS_BAD_REQUEST && httpError(http) == 0);
}

bool ChoiceNeedsPpd(const QueueFacts& facts, const PrintOptions& layout) {
  return !(layout.Job.empty() && layout.Sheet.empty() && facts.MakeAndModel == RawMakeAndModel);
}

bool PlanQueueJob(const QueueFacts& facts, LabelStock stock, const PrintOptions& layout, PreparedJob* job,
                  std::string* why) {
  // Raw queues are known by their answer alone.
  if (!ChoiceNeedsPpd(facts, layout)) {
    *job = PreparedJob{};
    return true;
  }
  return PrepareJob(&facts, stock, layout, job, why);
}

}  // namespace print

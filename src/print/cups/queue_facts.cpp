#include "print/cups/queue_facts.h"

#include <cups/cups.h>
#include <sys/mman.h>
#include <unistd.h>

#include <iterator>
#include <string>

namespace print {

const char* const QueueFactAttributes[] = {"printer-make-and-model", "printer-type", "media-supported",
                                           "media-default"};
const int QueueFactAttributeCount = static_cast<int>(std::size(QueueFactAttributes));

QueueFacts FactsFromAttributes(ipp_t* response, const std::string& queue) {
  QueueFacts f;
  f.Name = queue;
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-make-and-model", IPP_TAG_TEXT))
    f.MakeAndModel = ippGetString(a, 0, nullptr);
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-type", IPP_TAG_ENUM))
    f.PrinterType = ippGetInteger(a, 0);
  if (ipp_attribute_t* a = ippFindAttribute(response, "media-supported", IPP_TAG_ZERO))
    for (int i = 0; i < ippGetCount(a); ++i)
      if (const char* s = ippGetString(a, i, nullptr)) f.MediaSupported.emplace_back(s);
  if (ipp_attribute_t* a = ippFindAttribute(response, "media-default", IPP_TAG_ZERO))
    if (const char* s = ippGetString(a, 0, nullptr)) f.MediaDefault = s;
  return f;
}

void AddPpdFacts(http_t* http, QueueFacts* facts) {
  // Into memory: a PPD is some tens of kilobytes, and no file is left behind.
  int fd = ::memfd_create("ppd", MFD_CLOEXEC);
  if (fd < 0) return;
  const std::string resource = "/printers/" + facts->Name + ".ppd";
  if (cupsGetFd(http, resource.c_str(), fd) == HTTP_STATUS_OK) {
    facts->HasPpd = true;
    std::string text;
    char buf[8192];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    constexpr std::string_view Key = "\n*LandscapeOrientation:";
    std::size_t at = text.find(Key);
    if (at != std::string::npos) at = text.find_first_not_of(" \t", at + Key.size());
    facts->LandscapeMinus90 = at != std::string::npos && text.compare(at, 7, "Minus90") == 0;
    facts->RasterDriver = RasterDriverFilters(text);
  }
  ::close(fd);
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

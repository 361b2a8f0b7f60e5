#include "print/print_options.h"

#include <cstdlib>
#include <cstring>

namespace print {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

PrintOptions PrintOptionsFromEnvironment() {
  PrintOptions o;
  o.Sheet = Env("WRENLET_SHEET");
  o.Job = Env("WRENLET_JOB");
  return o;
}

void PreparePrintingEnvironment() {
  // The environment keeps this very string: the renderer may change a
  // letter of it in place, which changes nothing else.
  static char entry[sizeof PlainPdfStreamsEntry];
  if (std::getenv("CAIRO_DEBUG_PDF") || entry[0]) return;
  std::memcpy(entry, PlainPdfStreamsEntry, sizeof entry);
  ::putenv(entry);
}

}  // namespace print

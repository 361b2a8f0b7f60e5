#include "print/print_options.h"

#include <cstdlib>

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

void PreparePrintingEnvironment() { ::setenv("CAIRO_DEBUG_PDF", "1", 0); }

}  // namespace print

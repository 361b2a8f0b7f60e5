// Table-driven tests: each case runs under a trace that names it, so a
// failure says which case it came from without a message on every check.
#pragma once

#include <gtest/gtest.h>

namespace support {

// Runs body(c) for every c in cases, with c.what as the trace.  A fatal
// failure (ASSERT_*) ends the case and, as in a plain loop, the remaining
// cases are not run.
template <typename Cases, typename Body>
void ForEachCase(const Cases& cases, Body&& body) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    body(c);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace support

// What a CUPS queue says about itself, as the job choice reads it: the
// attributes of its Get-Printer-Attributes answer and, for a queue with a
// driver, a look at its PPD.
#pragma once

#include <string>

#include "print/render/job_plan.h"

typedef struct _http_s http_t;  // NOLINT(bugprone-reserved-identifier,modernize-use-using)
typedef struct _ipp_s ipp_t;    // NOLINT(bugprone-reserved-identifier,modernize-use-using)

namespace print {

// The attributes StartJob asks for besides the queue's state.
extern const char* const QueueFactAttributes[];
extern const int QueueFactAttributeCount;

QueueFacts FactsFromAttributes(ipp_t* response, const std::string& queue);
// Fetches the queue's PPD on the connection and adds what it says (see
// ppd_facts.h).  A queue without one (a raw queue, a driverless one served
// without) keeps HasPpd false.  False when the server did not answer.
bool AddPpdFacts(http_t* http, QueueFacts* facts);

}  // namespace print

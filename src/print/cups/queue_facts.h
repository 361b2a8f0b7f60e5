// What a CUPS queue says about itself, as the job choice reads it: the
// attributes of its Get-Printer-Attributes answer and, for a queue with a
// driver, a look at its PPD.
#pragma once

#include <string>

#include "print/print_options.h"
#include "print/render/job_plan.h"
#include "print/render/prepared_job.h"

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

// Whether the job's choice needs the queue's PPD (AddPpdFacts): every queue
// but a raw one, unless the layout forces a kind or names a sheet.
bool ChoiceNeedsPpd(const QueueFacts& facts, const PrintOptions& layout);
// The job a run of `stock` laid out as `layout` gets on the queue: raw for
// a raw queue, else PrepareJob's choice.  False with the reason.
bool PlanQueueJob(const QueueFacts& facts, LabelStock stock, const PrintOptions& layout, PreparedJob* job,
                  std::string* why);

}  // namespace print

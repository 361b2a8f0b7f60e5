#include "print/cups/destination_list.h"

#include <cups/cups.h>

#include <cstdio>
#include <iterator>

#include "print/cups/queue_facts.h"
#include "print/render/run_plans.h"

namespace print {
namespace {

// How long the menus wait for the server before they say it does not
// answer: the user is looking at the screen.
constexpr int TimeoutMs = 5000;

// A wait that makes no progress for the time-out ends the request: a
// server that takes the connection and never answers does not hang the
// menus.
int GiveUp(http_t*, void*) { return 0; }

// The server every CUPS client would use now.
http_t* Connect(std::string* why) {
  cupsSetServer(nullptr);
  const std::string host = cupsServer();
  http_t* http = httpConnect2(host.c_str(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, TimeoutMs, nullptr);
  if (!http) {
    *why = "no CUPS server answers at " + host;
    return nullptr;
  }
  httpSetTimeout(http, TimeoutMs / 1000.0, GiveUp, nullptr);
  return http;
}

std::string NameOf(const cups_dest_t& dest) {
  return dest.instance ? std::string(dest.name) + "/" + dest.instance : std::string(dest.name);
}

// Asks the destination's queue what it is, and plans both stocks on it.
DestinationFacts Describe(http_t* http, const cups_dest_t& dest, const PrintOptions& layout) {
  DestinationFacts out;
  out.Name = NameOf(dest);
  out.IsDefault = dest.is_default != 0;
  char uri[HTTP_MAX_URI];
  if (const char* supported = cupsGetOption("printer-uri-supported", dest.num_options, dest.options))
    std::snprintf(uri, sizeof uri, "%s", supported);
  else
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     dest.name);
  char scheme[32], user[256], host[256], resource[1024];
  int port = 0;
  httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host, sizeof host, &port,
                  resource, sizeof resource);

  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", QueueFactAttributeCount, nullptr,
                QueueFactAttributes);
  ipp_t* response = cupsDoRequest(http, request, resource);
  if (!response || ippGetStatusCode(response) >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
    const char* text = cupsLastErrorString();
    out.Small.Refusal = out.Large.Refusal = text && *text ? text : "the queue does not answer";
    ippDelete(response);
    return out;
  }
  QueueFacts facts = FactsFromAttributes(response, dest.name);
  ippDelete(response);
  if (ChoiceNeedsPpd(facts, layout)) AddPpdFacts(http, &facts);
  PlanBothStocks([&](LabelStock stock, PreparedJob* job,
                     std::string* why) { return PlanQueueJob(facts, stock, layout, job, why); },
                 &out);
  return out;
}

}  // namespace

bool ListDestinations(const PrintOptions& layout, std::vector<DestinationFacts>* out, std::string* why) {
  http_t* http = Connect(why);
  if (!http) return false;
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(http, &dests);
  out->clear();
  for (int i = 0; i < n; ++i) out->push_back(Describe(http, dests[i], layout));
  cupsFreeDests(n, dests);
  httpClose(http);
  return true;
}

bool DescribeDestination(const char* name, const PrintOptions& layout, DestinationFacts* out, std::string* why) {
  http_t* http = Connect(why);
  if (!http) return false;
  cups_dest_t* dest = cupsGetNamedDest(http, name, nullptr);
  if (!dest) {
    const char* text = cupsLastErrorString();
    *why = name ? std::string("no CUPS destination ") + name + (text && *text ? std::string(" (") + text + ")" : "")
                : "the CUPS server has no default printer";
    httpClose(http);
    return false;
  }
  *out = Describe(http, *dest, layout);
  cupsFreeDests(1, dest);
  httpClose(http);
  return true;
}

}  // namespace print

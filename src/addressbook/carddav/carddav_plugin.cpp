// The entry of libwrenlet-carddav.so.
#include <curl/curl.h>
#include <libxml/parser.h>

#include <exception>
#include <mutex>

#include "addressbook/carddav/carddav_fetch.h"
#include "addressbook/carddav_entry.h"

void wrenlet_carddav_fetch(const addressbook::CardDavRequest* request, addressbook::CardDavResult* result) {
  // Once for the program: the plugin is never unloaded, so neither library
  // is ever cleaned up.
  static std::once_flag started;
  std::call_once(started, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    xmlInitParser();
  });
  try {
    addressbook::FetchCardDav(*request, *result);
  } catch (const std::exception& e) {
    *result = {};
    result->Fault = addressbook::CardDavFault::Unreachable;
    result->Message = std::string("cannot fetch the address book: ") + e.what();
  }
}

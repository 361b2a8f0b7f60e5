/* Stands in for libavahi-client inside ippeveprinter (loaded with
 * LD_PRELOAD), so that the fake label printer of the print tests starts on a
 * machine without avahi-daemon: with the real library it stops at once with
 * "Unable to initialize DNS-SD".  Every call succeeds and nothing is
 * announced on any network. */
#include <stddef.h>

static int Handle;

void *avahi_threaded_poll_new(void) { return &Handle; }
const void *avahi_threaded_poll_get(void *poll) { (void)poll; return &Handle; }
int avahi_threaded_poll_start(void *poll) { (void)poll; return 0; }
void avahi_threaded_poll_lock(void *poll) { (void)poll; }
void avahi_threaded_poll_unlock(void *poll) { (void)poll; }

void *avahi_client_new(const void *poll, int flags, void *callback, void *data, int *error) {
  (void)poll, (void)flags, (void)callback, (void)data;
  if (error) *error = 0;
  return &Handle;
}
int avahi_client_errno(void *client) { (void)client; return 0; }
const char *avahi_client_get_host_name_fqdn(void *client) { (void)client; return "localhost"; }

void *avahi_entry_group_new(void *client, void *callback, void *data) {
  (void)client, (void)callback, (void)data;
  return &Handle;
}
/* The real ones take many arguments; the caller's are simply not read. */
int avahi_entry_group_add_service_strlst(void) { return 0; }
int avahi_entry_group_add_service_subtype(void) { return 0; }
int avahi_entry_group_commit(void *group) { (void)group; return 0; }
int avahi_entry_group_free(void *group) { (void)group; return 0; }

void *avahi_string_list_add_printf(void *list, const char *format, ...) {
  (void)format;
  return list ? list : &Handle;
}
void avahi_string_list_free(void *list) { (void)list; }

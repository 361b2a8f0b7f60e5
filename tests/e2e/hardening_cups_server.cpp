// The private cupsd, sink and silent server of the system tests, built into
// the end-to-end tests as well, where the real program prints through them.
#include "system/cups_server.cpp"  // NOLINT(bugprone-suspicious-include)

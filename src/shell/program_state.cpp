#include "shell/program_state.h"

#include "addressbook/address_file.h"
#include "labels/label_lines.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/records.h"
#include "popup/popup.h"

namespace shell {

void ResetProgramState() {
  machine::Reset();
  platform::ResetConsole();
  platform::ResetRecordErrors();
  popup::ResetState();
  labels::ResetState();
  addressbook::ResetState();
}

}  // namespace shell

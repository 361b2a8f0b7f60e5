#include "labels/record_previews.h"

#include <string>

#include "labels/label_lines.h"
#include "platform/console.h"
#include "popup/popup.h"

namespace labels {

using namespace platform;
using namespace popup;

namespace {

void Row(int blanks, int k) {
  PutText(std::string(blanks, ' '));
  PutText(LabelLines[k]);
  NewLine();
}

void ToRows() {
  Row(10, 5);
  Row(10, 6);
  Row(10, 7);
  Row(19, 8);
}

}  // namespace

void ShowLargePreview() {
  ClearPage();
  NewLine();
  Row(0, 1);
  Row(0, 2);
  Row(0, 3);
  Row(5, 4);
  NewLine();
  NewLine();
  ToRows();
  NewLine();
}

void ShowSmallPreview() {
  ClearPage();
  NewLine();
  ToRows();
  NewLine();
}

}  // namespace labels

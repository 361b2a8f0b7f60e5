// A job of rendered labels as the program sees it through the PDF plugin:
// whole labels in, the PDF out to the ByteOut the job was made with, a page
// or a sheet at a time.
#pragma once

#include <optional>
#include <string>

#include "print/label.h"
#include "print/printer.h"

namespace print {

class LabelPages {
 public:
  virtual ~LabelPages() = default;
  // A failure of the ByteOut comes back from the call that was writing.
  virtual void AddLabel(const Label& label) = 0;
  // The last sheet and the end of the document go out.
  virtual void Finish() = 0;
  // What the user should know of the job once it has ended, one line each
  // ("3 labels did not fit the cells of Avery 5160 ... and were cut"), or
  // empty.
  virtual std::string Remark() const = 0;
  // "label pages" or "sheets", as the report names the job.
  virtual std::string KindName() const = 0;
  // On sheets: the cell the next label would take, 1 after a full sheet.
  virtual std::optional<SheetPlace> SheetEnd() const = 0;
};

}  // namespace print

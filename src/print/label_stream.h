// The printer stream turned back into labels: each line the program prints
// arrives as one write (its bytes, then CR LF), and a label is as many lines
// as its stock takes on continuous stock (6 small, 18 large).  Full labels
// go to the renderer as they complete; a short last one goes at the end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "print/label_renderer.h"

namespace print {

class LabelStream {
 public:
  explicit LabelStream(LabelRenderer& renderer) : renderer_(renderer) {}

  // A change of stock ends the label in progress.
  void SetStock(LabelStock stock);
  // One printed line with its CR LF.
  void WriteLine(std::string_view line);
  // The label in progress, if any, then the end of the document.
  void Finish();

  int Labels() const { return labels_; }

 private:
  void Flush();

  LabelRenderer& renderer_;
  LabelStock stock_ = LabelStock::Small;
  std::vector<std::string> lines_;
  int labels_ = 0;
};

}  // namespace print

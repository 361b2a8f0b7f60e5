// How the user wants rendered labels laid out: the sheet, where on it to
// start, a test outline, a nudge of the page for a printer that misplaces
// it, and the job's kind when it is not to be chosen from the queue.  A raw
// printer ignores all of it.
#pragma once

#include <string>

namespace print {

// A nudge of everything drawn on a page, in millimetres: to the right and
// down for positive values.
struct PageOffset {
  double Across = 0;
  double Down = 0;
  bool operator==(const PageOffset&) const = default;
};
// The largest nudge either way.
inline constexpr double MaxOffset = 5.0;

struct PrintOptions {
  // A sheet template by name ("Avery 5160"): labels go on sheets of it.
  // Empty: the default sheet for the stock and the queue's paper.
  std::string Sheet;
  // The first cell of the first sheet to use, from 1: a part-used sheet.
  int StartCell = 1;
  // Draw every cell's edge, for a test print on plain paper.
  bool Outline = false;
  // Moves the drawing of every page, sheets and label pages alike.
  PageOffset Offset;
  // "raw", "labels" or "sheets" forces the job's kind; empty: chosen for
  // the queue.
  std::string Job;
};

// WRENLET_SHEET and WRENLET_JOB, as the menus use them.
PrintOptions PrintOptionsFromEnvironment();

// Puts CAIRO_DEBUG_PDF in the environment, unless it is there, so that the
// label pages the printer makes keep their streams plain: cairo deflates
// every page's content on its own, and setting zlib up for a label page of
// a few bytes costs three times what the page costs plain (and the file
// comes out larger).  cairo reads the variable as each document starts;
// the renderer hides this entry (PlainPdfStreamsEntry) while it starts a
// document of sheets, whose few large pages deflate cheaply.  Call it once
// at start, before any thread: adding to the environment while another
// thread reads it is not safe.
void PreparePrintingEnvironment();

// The environment entry PreparePrintingEnvironment adds.
inline constexpr char PlainPdfStreamsEntry[] = "CAIRO_DEBUG_PDF=wrenlet";

}  // namespace print

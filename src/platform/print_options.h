// What the printer needs to know beyond the bytes of each line: which label
// stock the lines are for, and how the user wants rendered labels laid out.
// A raw printer ignores both; a printer that lays out pages (label pages or
// sheets of labels) needs them.  The menus take the options from the
// environment; the command line fills them from its arguments.
#pragma once

#include <string>

namespace platform {

enum class LabelStock {
  Small,  // 3 1/2 x 15/16 in, 6 printer lines
  Large,  // 3 7/8 x 2 7/8 in, 18 printer lines
};

struct PrintOptions {
  // A sheet template by name ("Avery 5160"): labels go on sheets of it.
  // Empty: the default sheet for the stock and the queue's paper.
  std::string Sheet;
  // The first cell of the first sheet to use, from 1: a part-used sheet.
  int StartCell = 1;
  // Draw every cell's edge, for a test print on plain paper.
  bool Outline = false;
  // "raw", "labels" or "sheets" forces the job's kind; empty: chosen for
  // the queue.
  std::string Job;
  // Not a printer but this file: the PDF the queue would get (or, with
  // Job "raw", the raw bytes).  Each run replaces it.
  std::string OutputFile;
};

// WRENLET_SHEET, WRENLET_JOB and WRENLET_PRINT_FILE, as the menus use them.
PrintOptions PrintOptionsFromEnvironment();

// Sets CAIRO_DEBUG_PDF, unless it is set, so that the PDF the printer makes
// keeps its streams plain: cairo deflates every page's content on its own,
// and setting zlib up for a label page of a few bytes cost four times what
// the raw path spends on a whole label.  cairo reads the variable as each
// document starts.  Call it once at start, before any thread: changing the
// environment while another thread reads it is not safe.
void PreparePrintingEnvironment();

}  // namespace platform

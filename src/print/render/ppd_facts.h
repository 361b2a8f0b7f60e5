// What a queue's PPD tells the job plan: its default page size with the
// part of it the printer prints, which way its driver turns landscape
// pages, whether that driver is a label printer's, takes nothing but raw
// bytes, or feeds continuous tape.  Read from the PPD's text, so every
// driver's PPD can be tried without a server.
#pragma once

#include <string_view>

#include "print/render/job_plan.h"

namespace print {

// Sets the PPD's facts in *facts (HasPpd, LandscapeMinus90, RasterDriver,
// PpdDefault, LabelDriver, RawFiltersOnly, Continuous).
void ReadPpdFacts(std::string_view ppd, QueueFacts* facts);

// Whether a PPD's filters end in a driver that turns CUPS raster into the
// printer's own commands (*cupsFilter from application/vnd.cups-raster, as
// label printer drivers do), and no filter passes a PDF, PostScript or
// raster image document on as it is.  CUPS runs a job's documents through
// the filters one after another into one backend: the device then gets
// them as one stream, which a command stream takes and a document format
// (PDF, PWG raster, URF: one header each) does not.
bool RasterDriverFilters(std::string_view ppd);

}  // namespace print

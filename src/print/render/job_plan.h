// Which job a CUPS queue gets, decided from what the queue reports about
// itself: raw bytes for raw and text-only queues, one page a label for a
// queue that takes the stock's size, sheets of labels on the default paper
// for any other.  A pure function of the facts, so every kind of queue can
// be tried without a server.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/render/stock.h"

namespace print {

enum class JobKind { Raw, LabelPages, Sheets };

// printer-make-and-model of a queue without a driver.
inline constexpr std::string_view RawMakeAndModel = "Local Raw Printer";

// "raw", "label pages", "sheets": as messages name the kinds.
std::string_view KindName(JobKind kind);
// WRENLET_JOB's words: raw, labels, sheets.  nullopt for anything else.
std::optional<JobKind> ParseJobKind(std::string_view word);

// What Get-Printer-Attributes and the queue's PPD say.
struct QueueFacts {
  std::string Name;
  std::string MakeAndModel;  // printer-make-and-model
  int PrinterType = 0;       // printer-type bits
  bool HasPpd = false;       // GET /printers/NAME.ppd answered
  // The PPD's *LandscapeOrientation is Minus90: its driver turns landscape
  // pages the other way round.
  bool LandscapeMinus90 = false;
  std::vector<std::string> MediaSupported;  // PWG names, custom_min_ / custom_max_ included
  std::string MediaDefault;                 // media-default
  // The PPD's driver makes the printer's own command stream from raster
  // (see RasterDriverFilters): the streams of a job's documents, one after
  // another, are one stream the printer takes.
  bool RasterDriver = false;
};

// A paper or label size in points.
struct MediaSize {
  double Width = 0, Height = 0;
};

// The size a PWG self-describing media name carries ("na_letter_8.5x11in",
// "custom_88.9x23.81mm_88.9x23.81mm", "custom_min_0.5x0.5in").
std::optional<MediaSize> SizeOfMediaName(std::string_view name);

struct JobPlan {
  JobKind Kind = JobKind::Raw;
  // The job's media keyword: a name the queue listed or a custom size
  // ("Custom.0.9375x3.5in").  Empty for raw jobs.
  std::string Media;
  int Orientation = 3;              // orientation-requested: 3 portrait, 4 landscape, 5 reverse landscape
  Paper SheetPaper = Paper::Other;  // sheets: which default template fits
};

// Whether a PPD's filters end in a driver that turns CUPS raster into the
// printer's own commands (*cupsFilter from application/vnd.cups-raster, as
// label printer drivers do), and no filter passes a PDF, PostScript or
// raster image document on as it is.  CUPS runs a job's documents through
// the filters one after another into one backend: the device then gets
// them as one stream, which a command stream takes and a document format
// (PDF, PWG raster, URF: one header each) does not.
bool RasterDriverFilters(std::string_view ppd);

// Whether a job of this plan to this queue may go as several documents of
// one job: label pages to a queue with a raster driver.  Sheets are few
// pages and stay one document, as does any job to a queue the device of
// which wants one document a job.
bool TakesSeveralDocuments(const QueueFacts& queue, const JobPlan& plan);

struct JobRequest {
  std::optional<JobKind> Forced;  // WRENLET_JOB
  // The paper of the sheet template the user named, when one is named.
  std::optional<MediaSize> NamedSheetPaper;
};

struct JobDecision {
  std::optional<JobPlan> Plan;
  std::string Refusal;  // when there is no plan: why the queue cannot print the labels
};

JobDecision ChooseJob(const QueueFacts& queue, LabelStock stock, const JobRequest& request = {});

// "3.5x0.9375in": the size as a CUPS custom media size, width first.
std::string CustomMediaSize(double width, double height);

}  // namespace print

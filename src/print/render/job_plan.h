// Which job a CUPS queue gets, decided from what the queue reports about
// itself: raw bytes for raw and text-only queues and for queues that take
// nothing else; label pages on the label a label printer has loaded;
// sheets of labels on the paper an office printer has loaded.  A pure
// function of the facts, so every kind of queue can be tried without a
// server.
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
// The document formats of the two kinds of job.
inline constexpr std::string_view PdfFormat = "application/pdf";
inline constexpr std::string_view RawFormat = "application/vnd.cups-raw";

// "raw", "label pages", "sheets": as messages name the kinds.
std::string_view KindName(JobKind kind);
// WRENLET_JOB's words: raw, labels, sheets.  nullopt for anything else.
std::optional<JobKind> ParseJobKind(std::string_view word);

// A paper or label size in points: Width across the printer's feed (a
// roll's width), Height along it.
struct MediaSize {
  double Width = 0, Height = 0;
};

// The strips at the edges of a medium or a page that the printer cannot
// print, in points.
struct MediaMargins {
  double Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// One medium as a queue reports it.
struct Media {
  // The name a job asks for it by: the queue's own keyword
  // ("na_letter_8.5x11in", "custom_28.93x89.96mm_28.93x89.96mm") or a PPD's
  // ("29x90mm").
  std::string Name;
  MediaSize Size;
  MediaMargins Margins;
};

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
  std::string MediaDefault;                 // media-default; "unknown" when the server cannot say
  std::optional<Media> DefaultCol;          // media-col-default: the default's size and margins
  // media-col-ready (with margins), else media-ready.  CUPS fills this for a
  // driver's queue from its server-wide ReadyPaperSizes, not from the
  // printer: it counts only where it holds the default, or there is none.
  std::vector<Media> Ready;
  std::vector<std::string> DocumentFormats;  // document-format-supported; empty when not said
  // The PPD's driver makes the printer's own command stream from raster
  // (see ppd_facts.h): the streams of a job's documents, one after
  // another, are one stream the printer takes.
  bool RasterDriver = false;
  // From the PPD (see ppd_facts.h).
  std::optional<Media> PpdDefault;  // *DefaultPageSize with its size and ImageableArea
  bool LabelDriver = false;         // its filters end in a label printer's driver
  bool RawFiltersOnly = false;      // its filters take raw bytes and nothing else
  bool Continuous = false;          // its default media type is continuous tape
};

// The size a PWG self-describing media name carries ("na_letter_8.5x11in",
// "custom_88.9x23.81mm_88.9x23.81mm", "custom_min_0.5x0.5in").
std::optional<MediaSize> SizeOfMediaName(std::string_view name);

// What the queue has loaded: its default medium (media-col-default, else
// media-default, else the PPD's default page size) unless it reports ready
// media without it; nullopt when it cannot say.
std::optional<Media> LoadedMedia(const QueueFacts& queue);

// Label-sized: narrower than a half-letter or A5 sheet.
bool IsLabelSized(const MediaSize& size);

struct JobPlan {
  JobKind Kind = JobKind::Raw;
  // The job's media keyword: the loaded medium's name, a name the queue
  // listed, or a custom size ("Custom.0.9375x3.5in").  Empty for raw jobs.
  std::string Media;
  int Orientation = 3;              // orientation-requested: 3 portrait, 4 landscape, 5 reverse landscape
  Paper SheetPaper = Paper::Other;  // sheets: which default template fits
  // Label pages: each page, as the text reads (the medium turned for
  // orientations 4 and 5), with the label at its top left corner; sheets:
  // the paper.  Zero: the stock's own size.
  MediaSize Page;
  // What of Page the printer cannot print, in the page's own directions.
  MediaMargins Unprintable;
};

// The margins of a medium as they fall on a page printed on it with that
// orientation-requested: a landscape page's top lies along the medium's
// left edge, a reverse landscape page's along its right edge.
MediaMargins PageMargins(const MediaMargins& medium, int orientation);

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
// "29 x 90 mm", "4 x 2 in": a medium's size as messages say it, in the unit
// of its name.
std::string ReadableSize(const Media& media);

}  // namespace print

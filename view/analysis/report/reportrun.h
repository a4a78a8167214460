// The slides of a report document written into a presentation of our own: one slide per page,
// by its layout type, onto a copy of the report template saved as a .pptx file.
//
//   type 0 "Title"          title slide: title, first sub title
//   type 1 "Spec. Table"    title, first sub title, the information table below it
//   type 2 "Contents Table" "Contents" and the document's contents text
//   type 3 "Standard"       title, first sub title, the first state's medium
//   type 4 "L-Aligned"      two contents: medium and first sub title left, information right
//   type 5 "R-Aligned"      two contents: information left, medium and first sub title right
//   type 6 "Half Standard"  two contents: each state's medium with its sub title
//   other types             no slide
// A medium is the state's video (shown by its poster picture) when the page's media item is
// on, else its image, fitted to the state's window proportions. A page whose state does not
// load gets no slide; the pages after it are still written.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace tn::pptx {
class Presentation;
}

namespace tn::view {

class CLayoutPage;
class CReportDoc;

// Appends the page's slide. 1 when a slide was written, 0 when the page makes none (a type
// without a slide, a state that does not load), -1 when writing failed (the presentation then
// holds a partial slide: discard it); *error says why.
int WriteReportSlide(tn::pptx::Presentation& presentation, const CLayoutPage& page, const CReportDoc& doc,
                     std::string* error = nullptr);

// Called before each page is written and before saving (done of total, the page's title or
// the file's name); false stops the run.
using ReportProgress = std::function<bool(int done, int total, const std::string& step)>;

// Opens the template (FindReportTemplate), drops its slide when it holds exactly one, writes
// every page and saves to `out` atomically. The number of slides written (0 or more) when
// saved; -1 with *error when the document has no pages, the template is missing or damaged, a
// slide fails or the save fails; -2 when `progress` stopped the run. No file is written
// unless the whole presentation was.
int WriteReportPresentation(const CReportDoc& doc, const std::filesystem::path& templatePath,
                            const std::filesystem::path& out, std::string* error = nullptr,
                            const ReportProgress& progress = {});

} // namespace tn::view

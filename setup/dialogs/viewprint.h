// The printed page of the pre-processor's 3-D view: the view drawn into its memory target of
// the client size (width rounded down to 4), placed below a 250-dot band kept for the header,
// as large as the page allows with its shape kept and centred there; the header is the
// document's title, two blanks and the local time ("%a, %b %d, %Y %H:%M:%S") in Tahoma of cell
// height 100, vertically centred in (0, 30) .. (e, 130) with e the larger of the page's sides in dots,
// over a line at 170.
#pragma once

#include <QString>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class QPainter;
class QPrinter;

namespace tn::setup {

// The header text for `title` at `when` (the time part empty when it cannot be formatted).
std::string PrintHeaderText(const std::string& title, std::time_t when);
// Draws the header with the printer's resolution e.
void PrintHeader(QPainter& painter, int e, const std::string& text);
// One page of the view's picture (a 24-bit bottom-up DIB the view drew into its memory target,
// CTQGeomViewCore::BeginOffscreen, Render, CaptureDIB, EndOffscreen) and the header. False
// when the picture is empty or damaged (the header is printed alone). `opened` (may be null)
// tells whether the page could be started at all (a PDF file that cannot be written: false).
bool PrintViewPicture(QPrinter& printer, const std::vector<uint8_t>& dib, const std::string& title,
                      std::time_t when, bool* opened = nullptr);

} // namespace tn::setup

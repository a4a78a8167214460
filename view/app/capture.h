// Captured pictures (24-bit DIBs) as Qt images and back: the clipboard, the printer and the
// chart dialogs' off-screen bitmaps use these.
#pragma once

#include "common/gl/capture.h"

#include <QImage>

#include <ctime>
#include <string>
#include <vector>

class CResultProject;

namespace tn::view {

// The DIB's pixels as an RGB image, top row first; a null image for a DIB that is not an
// uncompressed 24-bit picture or is shorter than its header says.
QImage DibToImage(const Dib& dib);
// A new DIB of an image: 1 bit with a 2-entry table for a mono image, 8 bits with its table for
// an indexed image of up to 256 colours, else 24 bits. Empty for a null image.
Dib BitmapToDib(const QImage& image);

// "%a, %b %d, %Y %H:%M:%S" of the local time, in English whatever the user's locale.
std::string FormatPrintTime(std::time_t when);
// "1st", "2nd", "3rd", else "%dth" (11 gives "11th", 21 "21th").
std::string CycleOrdinal(int cycle);

class CPostDocCore;
// The printed page's header lines, top down: "Path: ..." with the time, "Project Name: ...",
// "Result Type: ...", "Parameter: [...]" (derived results with parameters only) and the value
// range line.
std::vector<std::string> PrintHeaderTexts(const CPostDocCore* doc, const CResultProject* project,
                                          std::time_t now);

} // namespace tn::view

// What tngrid's windows share: the logo the section view draws and the program's fonts.
#pragma once

#include <QFont>
#include <QImage>

#include <string>

class QPrinter;

namespace tn::grid {

// The logo: RGBA pixels, the bottom row first (as GL draws them); null until made.
const QImage& LogoImage();
// Makes the logo; false when it cannot be made.
bool LoadLogoImage();
void ReleaseLogoImage();

// The normal font of the panes ("Tahoma", 12 pixels), its bold form, and the large font of
// printing (100 printer dots).
QFont NormalFont();
QFont BoldFont();
QFont LargeFont();

// The program's file version as text, dots only ("1.0.0.0"): the about box shows it and the
// saved layout carries it as "VersionUI".
std::string GetFileVersionText();

// The page set-up the print commands start from (page layout, printer or PDF file).
QPrinter& PrintSetup();

} // namespace tn::grid

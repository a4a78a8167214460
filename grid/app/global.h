// What tngrid's windows share: the logo the section view draws and the program's fonts.
#pragma once

#include <QFont>
#include <QImage>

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

} // namespace tn::grid

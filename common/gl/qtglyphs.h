// Glyphs from Qt's font engine for the texture and label fonts (glyphface.h). A font is made
// only while a QGuiApplication exists (QT_QPA_PLATFORM=offscreen will do); the text is drawn
// with QPainter into the glyph pages, antialiasing off as the fonts ask.
#pragma once

// Installs Qt's glyphs as the process's glyph face maker; repeated calls change nothing.
void InstallQtGlyphs();

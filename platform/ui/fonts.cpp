#include "platform/ui/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace tn::ui {

bool IsFontInstalled(const QString& family) {
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families)
        if (f.compare(family, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QFont DialogFont(int charHeight, int weight) {
    QFont font;
    if (IsFontInstalled(kDialogFontFamily)) {
        font.setFamily(kDialogFontFamily);
    } else {
        // Let the font matcher pick the installed sans face nearest to Tahoma.
        font.setFamilies({kDialogFontFamily, "DejaVu Sans", "Liberation Sans", "Sans Serif"});
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPixelSize(charHeight > 0 ? charHeight : 12);
    font.setWeight(QFont::Weight(weight));
    return font;
}

QFont CellHeightFont(int cellHeight, int weight) {
    QFont font = DialogFont(cellHeight, weight);
    int line = QFontMetrics(font).height();
    if (line <= 0 || line == cellHeight) return font;
    // Line height grows in steps with the pixel size: take the size whose line is nearest.
    int estimate = std::max(1, cellHeight * cellHeight / line);
    int best = estimate, bestError = INT_MAX;
    for (int size = std::max(1, estimate - 3); size <= estimate + 3; ++size) {
        font.setPixelSize(size);
        int error = std::abs(QFontMetrics(font).height() - cellHeight);
        if (error < bestError) best = size, bestError = error;
    }
    font.setPixelSize(best);
    return font;
}

} // namespace tn::ui

#include "platform/ui/fontmgr.h"

#include "platform/ui/fonts.h"

#include <QApplication>
#include <QScreen>

#include <langinfo.h>

#include <cstring>

namespace tn::ui {

namespace {

CFontMgr* g_global = nullptr;

QString Face(const LOGFONTW& lf) {
    size_t n = 0;
    while (n < 32 && lf.lfFaceName[n])
        ++n;
    return QString::fromUtf16(lf.lfFaceName, qsizetype(n));
}

} // namespace

void SetFaceName(LOGFONTW& lf, const char16_t* face) {
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    for (int i = 0; i < 31 && face && face[i]; ++i)
        lf.lfFaceName[i] = face[i];
}

double ScreenDpiY() {
    QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                          ? QGuiApplication::primaryScreen()
                          : nullptr;
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

int ScaleToScreen(int size, double dpi) {
    return int(dpi / 96.0 * size);
}

int ScaleToScreen(int size) {
    return ScaleToScreen(size, ScreenDpiY());
}

int IsJapaneseCodePage() {
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset) return 0;
    return (std::strcmp(codeset, "SHIFT_JIS") == 0 || std::strcmp(codeset, "CP932") == 0 ||
            std::strcmp(codeset, "SJIS") == 0)
               ? 1
               : 0;
}

QFont CreateFontIndirect(const LOGFONTW& lf) {
    const QString face = Face(lf);
    const int weight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
    const int height = lf.lfHeight == 0 ? -12 : lf.lfHeight;
    QFont font;
    if (face.isEmpty() || face.compare(kDialogFontFamily, Qt::CaseInsensitive) == 0) {
        // The dialog face with its own stand-ins.
        font = height < 0 ? DialogFont(-height, weight) : CellHeightFont(height, weight);
    } else {
        // Liberation Sans has Arial's metrics; DejaVu Sans is everywhere.
        font.setFamilies({face, "Liberation Sans", "DejaVu Sans", "Sans Serif"});
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(height < 0 ? -height : height);
        font.setWeight(QFont::Weight(weight));
    }
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

CFontMgr::CFontMgr() {
    if (!g_global) g_global = this;
}

CFontMgr::~CFontMgr() {
    if (g_global == this) g_global = nullptr;
}

CFontMgr* CFontMgr::Global() {
    return g_global;
}

int CFontMgr::Initialize() {
    return Initialize(ScreenDpiY());
}

int CFontMgr::Initialize(double dpi) {
    struct Entry {
        unsigned number;
        const char16_t* face;
        int height;
        int weight;
        bool underline;
        uint8_t charset;
        uint8_t precision;
    };
    const Entry entries[] = {
        {4, u"Arial", -12, FW_NORMAL, false, ANSI_CHARSET, OUT_TT_PRECIS},
        {3, u"Tahoma", -12, FW_BOLD, false, ANSI_CHARSET, OUT_TT_PRECIS},
        {2, u"Arial", -14, FW_BOLD, true, ANSI_CHARSET, OUT_TT_PRECIS},
        {0, u"Tahoma", -12, FW_NORMAL, false, ANSI_CHARSET, OUT_TT_PRECIS},
        {1, u"Tahoma", 100, FW_NORMAL, false, DEFAULT_CHARSET, 0},
    };
    LOGFONTW gui;
    const bool japanese = IsJapaneseCodePage() != 0;
    if (japanese) {
        const QString family = QApplication::font().family();
        std::u16string face = family.left(31).toStdU16String();
        SetFaceName(gui, face.c_str());
    }
    for (const Entry& e : entries) {
        LOGFONTW lf = japanese ? gui : LOGFONTW();
        if (!japanese) {
            SetFaceName(lf, e.face);
            lf.lfCharSet = e.charset;
            lf.lfOutPrecision = e.precision;
        }
        lf.lfHeight = ScaleToScreen(e.height, dpi);
        lf.lfWidth = 0;
        lf.lfWeight = e.weight;
        if (e.underline) lf.lfUnderline = 1;
        SetLogFont(e.number, lf);
    }
    return 1;
}

int CFontMgr::SetLogFont(unsigned number, const LOGFONTW& lf) {
    table_[number] = lf;
    return 1;
}

int CFontMgr::GetOwnLogFont(LOGFONTW& lf, unsigned number) const {
    auto it = table_.find(number);
    if (it == table_.end()) return 0;
    lf = it->second;
    return 1;
}

int CFontMgr::MakeNormalAndBold(QFont& normal, QFont& bold, unsigned number) const {
    LOGFONTW lf;
    if (!GetOwnLogFont(lf, number)) return 0;
    normal = CreateFontIndirect(lf);
    lf.lfWeight = FW_BOLD;
    bold = CreateFontIndirect(lf);
    return 1;
}

int CFontMgr::GetLogFont(LOGFONTW& lf, unsigned number) {
    return g_global ? g_global->GetOwnLogFont(lf, number) : 0;
}

} // namespace tn::ui

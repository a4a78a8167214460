#include "common/controls/ddxunits.h"

#include "platform/base/numfmt.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialog.h"
#include "platform/ui/fonts.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "common/units/unit.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <cmath>
#include <optional>

using tn::ui::DataExchange;

namespace {

const tn::ui::StringTable kStrings = {
    {IDS_GENERAL_DB_NOT_FOUND, "General Database file could not be found.\nPlease choose the file named %s."},
    {IDS_INPUT_FORMAT_XYZ, "Input format is 'X,Y,Z'"},
    {IDS_INVALID_RANGE_INPUT, "The input value is not valid or have no hypoon(-) to set the range."},
};

QString Text(unsigned id) {
    static const bool registered = (tn::ui::AddLibraryStrings(&kStrings), true);
    (void)registered;
    return tn::ui::LoadString(id);
}

const CUnit* g_unit = nullptr;

// The text last written into a control by these helpers; an unchanged text on saving means
// "not edited" and leaves the field exactly as it is (no format or unit round trip).
const char* kShownProperty = "tnDdxShownText";

void Show(DataExchange& dx, int id, const QString& text) {
    dx.m_pDlgWnd->SetDlgItemText(id, text);
    if (QWidget* w = dx.m_pDlgWnd->GetDlgItem(id))
        w->setProperty(kShownProperty, dx.m_pDlgWnd->GetDlgItemText(id));
}

// The control's text when saving, or nothing when it is the text last shown.
std::optional<QString> EditedText(DataExchange& dx, int id) {
    QString text = dx.m_pDlgWnd->GetDlgItemText(id);
    QWidget* w = dx.m_pDlgWnd->GetDlgItem(id);
    QVariant shown = w ? w->property(kShownProperty) : QVariant();
    if (shown.isValid() && shown.toString() == text) return std::nullopt;
    return text;
}

QString FromStd(const std::string& s) {
    return QString::fromStdString(s);
}

// `fixed` (the format the dialogs always used) when it keeps the value to float precision,
// else the fewest significant digits (6 to 9) that do: 1e-12 is never shown as "0.00000".
// Exactness on saving does not hang on this: an unedited text keeps the field as it was.
QString ShowNumber(float v, const char* fixed) {
    auto keeps = [v](const std::string& t) {
        float back = 0;
        return tn::ParseFloat(t, back) && std::fabs(back - v) <= 5e-7f * std::fabs(v);
    };
    std::string t = tn::FormatC(fixed, double(v));
    if (keeps(t)) return FromStd(t);
    for (int p = 6; p <= 9; ++p) {
        t = tn::FormatC("%.*g", p, double(v));
        if (keeps(t)) break;
    }
    return FromStd(t);
}

bool ReadNumber(DataExchange& dx, const QString& text, float& out) {
    if (tn::ParseFloat(text.toStdString(), out)) return true;
    tn::ui::FailWithMessage(dx, tn::ui::FrameworkString(tn::ui::AFX_IDP_PARSE_REAL));
    return false;
}

float InchFactor(int kind) {
    switch (kind) {
    case 13:
        return 25.4f;
    case 14:
        return 645.16f;
    case 15:
        return 16387.063f;
    }
    return 1.0f;
}

} // namespace

void SetDisplayUnit(const CUnit* unit) {
    g_unit = unit;
}

const CUnit& DisplayUnit() {
    static const CUnit defaults;
    return g_unit ? *g_unit : defaults;
}

void DDX_UnitFloat(DataExchange& dx, int id, float& value, int quantity) {
    if (!dx.PrepareEditCtrl(id)) return;
    const CUnit& unit = DisplayUnit();
    if (!dx.m_bSaveAndValidate) return Show(dx, id, ShowNumber(unit.fromSI(quantity, value), "%.5f"));
    std::optional<QString> text = EditedText(dx, id);
    float shown;
    if (!text || !ReadNumber(dx, *text, shown)) return;
    value = unit.toSI(quantity, shown);
}

void DDX_UnitFloatRange(DataExchange& dx, int id, float& value, int quantity, float maximum, float minimum) {
    if (!dx.PrepareEditCtrl(id)) return;
    const CUnit& unit = DisplayUnit();
    if (!dx.m_bSaveAndValidate) {
        value = std::min(std::max(value, minimum), maximum);
        return Show(dx, id, ShowNumber(unit.fromSI(quantity, value), "%.5f"));
    }
    std::optional<QString> text = EditedText(dx, id);
    float shown;
    if (!text || !ReadNumber(dx, *text, shown)) return;
    float si = unit.toSI(quantity, shown);
    if (si <= maximum && si >= minimum) {
        value = si;
        return;
    }
    value = si > maximum ? maximum : minimum;
    Show(dx, id, ShowNumber(unit.fromSI(quantity, value), "%.5f"));
    FailMinMaxFloat(dx, unit.fromSI(quantity, minimum), unit.fromSI(quantity, maximum));
}

void DDX_FloatTriple(DataExchange& dx, int id, float values[3]) {
    if (!dx.PrepareEditCtrl(id)) return;
    if (!dx.m_bSaveAndValidate) {
        return Show(dx, id,
                    ShowNumber(values[0], "%g") + "," + ShowNumber(values[1], "%g") + "," +
                        ShowNumber(values[2], "%g"));
    }
    std::optional<QString> text = EditedText(dx, id);
    if (!text || text->isEmpty()) return;
    QStringList parts = text->split(',');
    float read[3];
    bool ok = parts.size() == 3;
    for (int i = 0; ok && i < 3; ++i)
        ok = tn::ParseFloat(parts[i].toStdString(), read[i]);
    if (!ok) return tn::ui::FailWithMessage(dx, Text(IDS_INPUT_FORMAT_XYZ));
    std::copy(read, read + 3, values);
}

void DDX_FloatPair(DataExchange& dx, int id, float pair[2]) {
    if (!dx.PrepareEditCtrl(id)) return;
    if (!dx.m_bSaveAndValidate) {
        return Show(dx, id,
                    pair[0] != pair[1] ? ShowNumber(pair[0], "%g") + "-" + ShowNumber(pair[1], "%g")
                                       : QString());
    }
    std::optional<QString> text = EditedText(dx, id);
    if (!text || text->isEmpty()) return;
    const QString& t = *text;
    bool ok = t.count('-') == 1 && !t.startsWith('-') && !t.endsWith('-');
    for (QChar c : t)
        ok = ok && (c.isDigit() || c == '-' || c == '\t' || c == ' ' || c == '+' || c == '.' || c == 'e');
    float a = 0, b = 0;
    if (ok) {
        qsizetype dash = t.indexOf('-');
        ok = tn::ParseFloat(t.left(dash).toStdString(), a) &&
             tn::ParseFloat(t.mid(dash + 1).toStdString(), b) && a < b;
    }
    if (!ok) return tn::ui::FailWithMessage(dx, Text(IDS_INVALID_RANGE_INPUT));
    pair[0] = a;
    pair[1] = b;
}

void DDX_LengthInch(DataExchange& dx, int id, float& value, int kind) {
    if (!dx.PrepareEditCtrl(id)) return;
    const bool inch = DisplayUnit().getMeasureUnit() == CUnit::MEASURE_INCH;
    const float factor = inch ? InchFactor(kind) : 1.0f;
    if (!dx.m_bSaveAndValidate) return Show(dx, id, ShowNumber(value / factor, "%g"));
    std::optional<QString> text = EditedText(dx, id);
    float shown;
    if (!text || !ReadNumber(dx, *text, shown)) return;
    value = shown * factor;
}

void DDX_FlowPerMinute(DataExchange& dx, int id, float& value) {
    if (!dx.PrepareEditCtrl(id)) return;
    if (!dx.m_bSaveAndValidate) return Show(dx, id, ShowNumber(value * 60000.0f, "%g"));
    std::optional<QString> text = EditedText(dx, id);
    float shown;
    if (!text || !ReadNumber(dx, *text, shown)) return;
    value = shown / 60000.0f;
}

void FailMinMaxFloat(DataExchange& dx, double minimum, double maximum) {
    if (!dx.m_bSaveAndValidate) return;
    tn::ui::FailWithMessage(dx, tn::ui::RealRangeMessage(minimum, maximum, 6));
}

int FindGeneralDatabase(std::filesystem::path& path) {
    std::filesystem::path candidate = tn::ui::ProgramFolder() / "tqmat2.tdb";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec)) return 1;
    path = candidate;
    return 0;
}

std::filesystem::path GetMaterialDatabasePath() {
    std::filesystem::path path;
    if (FindGeneralDatabase(path) == 0) return path;
    QString message = Text(IDS_GENERAL_DB_NOT_FOUND);
    message.replace("%s", "tqmat2.tdb");
    tn::ui::AfxMessageBox(message);
    return {};
}

namespace {
std::array<std::optional<QFont>, 3>& Fonts() {
    static std::array<std::optional<QFont>, 3> fonts;
    return fonts;
}
} // namespace

QFont CreateSharedFonts() {
    auto& f = Fonts();
    if (!f[0]) {
        f[0] = tn::ui::DialogFont(12, 400);
        f[1] = tn::ui::DialogFont(12, 700);
        f[2] = tn::ui::CellHeightFont(100, 400);
    }
    return *f[0];
}

void DeleteSharedFonts() {
    for (auto& font : Fonts())
        font.reset();
}

const QFont& SharedFont(int index) {
    auto& f = Fonts();
    if (index < 0 || index > 2 || !f[size_t(index)]) CreateSharedFonts();
    return *f[size_t(std::clamp(index, 0, 2))];
}

bool WildcardMatch(std::string_view textUtf8, std::string_view patternUtf8) {
    // Whole characters, not bytes, so "?" matches one accented letter.
    const std::u16string text = tn::Utf8ToUtf16(textUtf8);
    const std::u16string pattern = tn::Utf8ToUtf16(patternUtf8);
    size_t t = 0, p = 0;
    while (t < text.size() && (p >= pattern.size() || pattern[p] != u'*')) {
        if (p >= pattern.size() || (pattern[p] != text[t] && pattern[p] != u'?')) return false;
        ++t;
        ++p;
    }
    size_t markP = std::u16string::npos, markT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            if (++p == pattern.size()) return true;
            markP = p;
            markT = t + 1;
        } else if (p < pattern.size() && (pattern[p] == text[t] || pattern[p] == u'?')) {
            ++t;
            ++p;
        } else {
            if (markP == std::u16string::npos) return false;
            p = markP;
            t = markT++;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

#include "common/controls/triple.h"

#include "platform/ui/windowtext.h"

#include <QLineEdit>
#include <QVariant>
#include <QWidget>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr qsizetype kMaxText = 258;

QStringList Fields(const QString& text) {
    return text.left(kMaxText).split(',', Qt::SkipEmptyParts);
}

// A field as the C library reads a number in the C locale: leading blanks and a '+' are
// skipped, the longest number at the start is taken, and no number at all gives 0. False for
// a value that is no finite float.
bool ReadField(const QString& field, float& out) {
    std::string s = field.toStdString();
    size_t at = s.find_first_not_of(" \t\n\r\f\v");
    if (at == std::string::npos) {
        out = 0;
        return true;
    }
    if (s[at] == '+' && at + 1 < s.size() && s[at + 1] != '-') ++at;
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data() + at, s.data() + s.size(), value);
    if (ec == std::errc::result_out_of_range) return false;
    if (ec != std::errc()) value = 0;
    (void)end;
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max())) return false;
    out = float(value);
    return true;
}

} // namespace

QString TripleWindowText(const QWidget* window) {
    if (!window) return {};
    if (auto* w = dynamic_cast<const tn::ui::WindowTextControl*>(window)) return w->GetWindowText();
    if (auto* e = qobject_cast<const QLineEdit*>(window)) return e->text();
    const QVariant text = window->property("text");
    return text.isValid() ? text.toString() : window->windowTitle();
}

int ParseFloatTriple(const QString& text, float& x, float& y, float& z) {
    if (text.isEmpty()) return 0;
    const QStringList fields = Fields(text);
    float v[3] = {0, 0, 0};
    for (qsizetype i = 0; i < 3 && i < fields.size(); ++i)
        if (!ReadField(fields[i], v[i])) return 0;
    x = v[0], y = v[1], z = v[2];
    return 1;
}

int ParseFloatTriple(const QWidget* window, float& x, float& y, float& z) {
    return ParseFloatTriple(TripleWindowText(window), x, y, z);
}

QString FormatFloatTriple(float x, float y, float z) {
    return QString::asprintf("%g,%g,%g", double(x), double(y), double(z));
}

void FormatFloatTriple(QWidget* window, float x, float y, float z) {
    if (!window) return;
    const QString text = FormatFloatTriple(x, y, z);
    if (auto* w = dynamic_cast<tn::ui::WindowTextControl*>(window))
        w->SetWindowText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(window))
        e->setText(text);
    else
        window->setProperty("text", text);
}

bool IsMalformedTriple(const QString& text) {
    if (text.isEmpty()) return false;
    return Fields(text).size() != 3;
}

bool IsMalformedTriple(const QWidget* window) {
    return IsMalformedTriple(TripleWindowText(window));
}

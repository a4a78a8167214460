#include "common/controls/numedit.h"

#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QValidator>

#include <algorithm>

namespace {

// Refuses (never "intermediate") every text that is not a whole number, so Qt restores the
// text and selection from before the change.
class FloatValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return CFloatEdit::IsAcceptable(input) ? Acceptable : Invalid;
    }
};

bool IsDigit(QChar c) {
    return c >= '0' && c <= '9';
}

} // namespace

CFloatEdit::CFloatEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new FloatValidator(this));
}

bool CFloatEdit::IsAcceptable(const QString& text) {
    static const QRegularExpression number(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)");
    return text.isEmpty() || number.match(text).hasMatch();
}

CDecimalEdit::CDecimalEdit(QWidget* parent) : CDecimalEditT<QLineEdit>(parent) {
    setAcceptDrops(false);
    setDragEnabled(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

QString CDecimalEdit::GetWindowText() const {
    QString t = text();
    if (Handling()) t.remove(',');
    return t;
}

void CDecimalEdit::SetWindowText(const QString& text) {
    if (!Handling()) {
        setText(text);
        return;
    }
    workText.clear();
    selStart = selEnd = 0;
    InsertText(text);
    Show(kOutside);
}

void CDecimalEdit::Sync() {
    if (hasSelectedText()) {
        selStart = selectionStart();
        selEnd = selectionEnd();
    } else {
        selStart = selEnd = cursorPosition();
    }
    workText = text();
    selEnd = std::max(selEnd, selStart);
}

void CDecimalEdit::Build(const QString& t, int s, int e) {
    QString left = workText.left(s);
    QString right = workText.mid(e);
    if (left == "0" && right.isEmpty() && !t.isEmpty()) left.clear(); // a lone zero is replaced
    QString c = left + t;
    if (left.isEmpty())
        while (!right.isEmpty() && !c.isEmpty() && c[0] == '0')
            c.remove(0, 1);
    QString w = right;
    for (qsizetype i = c.size() - 1; i >= 0; --i) {
        if (!IsDigit(c[i])) continue;
        if (w.size() % 4 == 3) w.prepend(',');
        w.prepend(c[i]);
    }
    workText = w;
}

void CDecimalEdit::AdjustAroundSeparator() {
    selEnd = std::min<int>(selEnd, int(workText.size()));
    selStart = std::min(selStart, selEnd);
    if (selEnd - selStart == 1 && workText[selStart] == ',' && selEnd < workText.size()) {
        ++selStart;
        ++selEnd;
    }
    if (selEnd < workText.size() && workText[selEnd] == ',') ++selEnd;
}

void CDecimalEdit::InsertText(const QString& t) {
    AdjustAroundSeparator();
    Build(t, selStart, selEnd);
    selEnd = selStart;
}

bool CDecimalEdit::DeleteSelection(int* distance, bool* zeroFilled) {
    if (zeroFilled) *zeroFilled = false;
    if (selStart == selEnd) return false;
    AdjustAroundSeparator();
    if (distance) *distance = int(workText.size()) - selEnd;
    Build(QString(), selStart, selEnd);
    selEnd = selStart;
    if (workText.isEmpty()) {
        selStart = selEnd = 0;
        Build("0", 0, 0);
        if (zeroFilled) *zeroFilled = true;
    }
    return true;
}

void CDecimalEdit::TypeChar(QChar c) {
    bool zeroFilled = false;
    if (selStart != selEnd) DeleteSelection(nullptr, &zeroFilled);
    // Typing over a selection that held everything replaces the stand-in zero, as typing over
    // any selection replaces it ("5", not "50").
    if (zeroFilled) selStart = selEnd = 1;
    if (overwrite && selStart < workText.size()) {
        // The caret stays behind the same digits although the separators move.
        int digitsBefore = int(workText.left(selStart).count(QRegularExpression("[0-9]")));
        selEnd = selStart + 1;
        DeleteSelection();
        selStart = 0;
        for (int seen = 0; selStart < workText.size() && seen < digitsBefore; ++selStart)
            if (IsDigit(workText[selStart])) ++seen;
        selEnd = selStart;
    }
    if ((workText == "0" && c == '0') || (c == '0' && selStart == 0 && !workText.isEmpty())) {
        OnInvalidInput();
        Show(kTyped);
        return;
    }
    int before = int(workText.size());
    InsertText(QString(c));
    selStart = std::clamp(selStart + int(workText.size()) - before, 0, int(workText.size()));
    selEnd = selStart;
    Show(kTyped);
}

void CDecimalEdit::Show(UpdateKind kind) {
    QString shown = text();
    if (shown != workText) {
        if (kind == kOutside || lastUpdateKind == kOutside) previousText = shown;
        setText(workText);
        undoToggle = 0;
        modified = 1;
    }
    lastUpdateKind = kind;
    selStart = std::clamp(selStart, 0, int(workText.size()));
    selEnd = std::clamp(selEnd, selStart, int(workText.size()));
    if (selStart == selEnd)
        setCursorPosition(selStart);
    else
        setSelection(selStart, selEnd - selStart);
}

void CDecimalEdit::Copy() {
    if (!Handling()) return copy();
    Sync();
    QString part = workText.mid(selStart, selEnd - selStart).remove(',');
    if (!part.isEmpty()) QApplication::clipboard()->setText(part);
}

void CDecimalEdit::Cut() {
    if (!Handling()) return cut();
    Copy();
    Clear();
}

void CDecimalEdit::Paste() {
    if (!Handling()) return paste();
    Sync();
    InsertText(QApplication::clipboard()->text());
    Show(kOutside);
}

void CDecimalEdit::Clear() {
    if (!Handling()) return del();
    Sync();
    DeleteSelection();
    Show(kOutside);
}

void CDecimalEdit::Undo() {
    if (!Handling()) return undo();
    Sync();
    QString t;
    if (undoToggle) {
        t = redoText;
    } else {
        redoText = text();
        t = previousText;
    }
    setText(t);
    undoToggle = !undoToggle;
    modified = 1;
    setCursorPosition(std::min<int>(selStart, int(t.size())));
}

void CDecimalEdit::keyPressEvent(QKeyEvent* event) {
    if (!Handling()) return QLineEdit::keyPressEvent(event);
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const int key = event->key();

    if (ctrl && !(mods & Qt::AltModifier)) {
        switch (key) {
        case Qt::Key_C:
            return Copy();
        case Qt::Key_V:
            return Paste();
        case Qt::Key_X:
            return Cut();
        case Qt::Key_Z:
            return Undo();
        case Qt::Key_Insert:
            return Copy();
        case Qt::Key_A:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
            QLineEdit::keyPressEvent(event);
            return Sync();
        default:
            return; // no other editing shortcut may bypass the working text
        }
    }
    switch (key) {
    case Qt::Key_Backspace: {
        Sync();
        if (selStart < 1 && selEnd < 1) return OnInvalidInput();
        if (selStart == selEnd) --selStart;
        int distance = 0;
        bool zero = false;
        DeleteSelection(&distance, &zero);
        selStart = selEnd = zero ? 0 : std::clamp(int(workText.size()) - distance, 0, int(workText.size()));
        return Show(kTyped);
    }
    case Qt::Key_Delete: {
        Sync();
        if (selStart == selEnd) selEnd = std::min<int>(selEnd + 1, int(workText.size()));
        if (selStart == selEnd) return;
        if (shift) {
            // Shift+Delete cuts.
            QApplication::clipboard()->setText(workText.mid(selStart, selEnd - selStart).remove(','));
        }
        int distance = 0;
        bool zero = false;
        DeleteSelection(&distance, &zero);
        int caret = int(workText.size()) - distance + (distance % 4 == 0 ? 1 : 0);
        selStart = selEnd = zero ? 0 : std::clamp(caret, 0, int(workText.size()));
        return Show(kTyped);
    }
    case Qt::Key_Space:
        Sync();
        if (selStart < 0 || selStart % 4 == 3) return OnInvalidInput();
        InsertText(QString(promptChar));
        return Show(kTyped);
    case Qt::Key_Insert:
        if (shift) return Paste();
        overwrite = !overwrite;
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        QLineEdit::keyPressEvent(event);
        return Sync();
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return event->ignore(); // the dialog's keys
    }
    if (event->modifiers() & Qt::KeypadModifier && (key == Qt::Key_Minus || key == Qt::Key_Plus)) {
        Sync();
        return TypeChar(key == Qt::Key_Minus ? QChar('-') : QChar('+'));
    }
    const QString typed = event->text();
    if (typed.size() != 1) return;
    const QChar c = typed[0];
    const ushort code = c.unicode();
    // The original swallowed these character codes (the navigation keys' numbers).
    if ((code >= 35 && code <= 40) || code == 46 || code == 127 || !c.isPrint()) return;
    Sync();
    TypeChar(c);
}

void CDecimalEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!Handling()) return;
    int start = hasSelectedText() ? selectionStart() : cursorPosition();
    setCursorPosition(start);
}

void CDecimalEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (!Handling()) return QLineEdit::contextMenuEvent(event);
    QMenu menu(this);
    menu.addAction("&Undo", this, &CDecimalEdit::Undo);
    menu.addSeparator();
    menu.addAction("Cu&t", this, &CDecimalEdit::Cut)->setEnabled(hasSelectedText());
    menu.addAction("&Copy", this, &CDecimalEdit::Copy)->setEnabled(hasSelectedText());
    menu.addAction("&Paste", this, &CDecimalEdit::Paste);
    menu.addAction("&Delete", this, &CDecimalEdit::Clear)->setEnabled(hasSelectedText());
    menu.addSeparator();
    menu.addAction("Select &All", this, [this] { selectAll(); });
    menu.exec(event->globalPos());
}

bool CNumEdit::Accepts(QChar c) const {
    if (c >= QChar('0') && c <= QChar('9')) return true;
    if (c == QChar('\b') || c == QChar('.') || c == QChar('-') || c == QChar('n')) return true;
    return c == QChar(',') && mode == 0;
}

void CNumEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Characters only: keys without one (arrows, Delete, shortcuts) keep their handling.
    if (text.size() == 1 && text[0].isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        !Accepts(text[0])) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Numeric edit controls.
//
// CFloatEdit takes any text that reads completely as a decimal floating-point number (or is
// empty) and silently refuses every keystroke, paste or deletion that would break that: the
// text and selection before the change stay. Half-typed forms such as "-" or "1e" are refused
// too, so a number is typed from its digits outwards.
//
// CDecimalEdit edits a non-negative whole number shown with thousands separators ("1,234,567")
// and gives the number without them through its window text (GetWindowText gives "1234567").
// It keeps a working copy of the text and regroups the digits after every change; a separator
// stands at every character whose distance from the end is 3 modulo 4. Keys:
//   Backspace / Delete    delete the selection or the digit before / after the caret
//                         (Shift+Delete cuts); an emptied text becomes "0"
//   Space                 deletes the selected digits
//   Insert                toggles overwrite; Ctrl+Insert copies, Shift+Insert pastes
//   Ctrl+C, V, X, Z       copy (without separators), paste, cut, undo
//   digits                replace the selection; a leading "0" is refused with a beep
// Undo swaps between the text before the last run of typing (or the last outside change) and
// the text it replaced. With `active` 0 or read-only it is a plain edit.
#pragma once

#include "platform/ui/messagebox.h"
#include "platform/ui/windowtext.h"

#include <QLineEdit>

class CFloatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CFloatEdit(QWidget* parent = nullptr);
    // True for the empty text and for a text that is one whole decimal number (leading blanks
    // allowed): "1e5", ".5", "-2.", "+3E-4"; false for "-", "1e", "1,5", "inf", "0x10".
    static bool IsAcceptable(const QString& text);
};

// The decimal edit's character rules, a layer over any edit class. The mask repeats three
// digit positions and one separator position; a character is typed only when it is acceptable.
template <class Base> class CDecimalEditT : public Base {
public:
    using Base::Base;
    // No character at a separator position (position mod 4 is 3); elsewhere a digit 0-9.
    virtual bool IsValidAt(const QChar* c, int position) const {
        if (position % 4 == 3 || !c) return false;
        return *c >= QChar('0') && *c <= QChar('9');
    }
    virtual bool IsAcceptable(QChar c) const { return c.isPrint() || HasCase(c); }
    // Letters, and characters whose upper- or lower-case form differs from them.
    virtual bool HasCase(QChar c) const { return c.isLetter() || c.toUpper() != c || c.toLower() != c; }
    // Input the edit refuses: a beep.
    virtual void OnInvalidInput() { tn::ui::MessageBeep(); }
};

// A numeric edit that drops every character but the digits, Backspace, '.', '-' and 'n' (and
// ',' in list mode, mode 0); nothing beeps. Keys that type no character pass.
class CNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CNumEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    int mode = 1; // 1: one number; 0: a list of numbers separated by commas
    bool Accepts(QChar c) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class CDecimalEdit : public CDecimalEditT<QLineEdit>, public tn::ui::WindowTextControl {
    Q_OBJECT
public:
    explicit CDecimalEdit(QWidget* parent = nullptr);

    // The shown text without separators / replaces the text (an outside update).
    QString GetWindowText() const override;
    void SetWindowText(const QString& text) override;

    void Copy();
    void Cut();
    void Paste();
    void Clear();
    void Undo();

    int selStart = 0, selEnd = 0; // the working selection
    int active = 1;               // 0: plain edit
    int overwrite = 0;            // toggled by Insert
    int undoToggle = 0;           // 1 after an undo: the next undo redoes
    int modified = 0;             // set whenever the shown text changes
    QChar promptChar = '_';
    QString previousText; // the undo text
    QString redoText;     // the text an undo replaced
    QString workText;     // the working text with separators
    int lastUpdateKind = 1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum UpdateKind { kTyped = 0, kOutside = 1 };
    bool Handling() const { return active && !isReadOnly(); }
    void Sync();
    void Build(const QString& text, int start, int end);
    void AdjustAroundSeparator();
    void InsertText(const QString& text);
    // Deletes the working selection; returns false when it is empty. `distance` receives the
    // distance of the selection's end from the text's end, `zeroFilled` whether the text was
    // emptied and "0" stands in its place.
    bool DeleteSelection(int* distance = nullptr, bool* zeroFilled = nullptr);
    void TypeChar(QChar c);
    void Show(UpdateKind kind);
};

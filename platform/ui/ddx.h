// Dialog data exchange and validation.
//
// A dialog's DoDataExchange lists its fields: DDX_* move a value between a control and a
// member in the direction of the exchange (dx.m_bSaveAndValidate: control to member when
// true), DDV_* check the member just read. A failing step shows the framework's message,
// marks the exchange failed and remembers the control last prepared; every later step is
// then skipped and UpdateData returns false with the focus on that control. Code of its own
// inside DoDataExchange checks dx.Failed() before acting (there is no unwinding).
//
// Numbers are written and read in the C locale; junk text fails, it never becomes 0.
#pragma once

#include <QString>

#include <string>

class QWidget;

namespace tn::ui {

class Dialog;

// The framework's validation messages (in this layer's string table).
enum : unsigned {
    AFX_IDP_PARSE_INT = 0xF110,
    AFX_IDP_PARSE_REAL = 0xF111,
    AFX_IDP_PARSE_INT_RANGE = 0xF112,
    AFX_IDP_PARSE_REAL_RANGE = 0xF113,
    AFX_IDP_PARSE_STRING_SIZE = 0xF114,
    AFX_IDP_PARSE_UINT = 0xF115,
};

class DataExchange {
public:
    DataExchange(Dialog* dialog, bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    const bool m_bSaveAndValidate;
    Dialog* const m_pDlgWnd;

    // The control about to be exchanged; null when the exchange already failed or the dialog
    // has no such control (nothing is to be done then).
    QWidget* PrepareCtrl(int id);
    QWidget* PrepareEditCtrl(int id) { return PrepareCtrl(id); }
    // True when a check of a value just saved is due (saving, not failed).
    bool Validating() const { return m_bSaveAndValidate && !failed_; }

    void Fail() { failed_ = true; }
    bool Failed() const { return failed_; }
    QWidget* FailedControl() const { return failed_ ? last_ : nullptr; }
    QWidget* LastControl() const { return last_; }

private:
    bool failed_ = false;
    QWidget* last_ = nullptr;
};

// The text of a framework message id above.
QString FrameworkString(unsigned id);

// Shows a framework message (exclamation icon) and fails the exchange.
void FailWithMessage(DataExchange& dx, const QString& text);

void DDX_Text(DataExchange& dx, int id, int& value);
void DDX_Text(DataExchange& dx, int id, unsigned& value);
void DDX_Text(DataExchange& dx, int id, double& value); // shown with 15 significant digits
void DDX_Text(DataExchange& dx, int id, float& value);  // shown with 6 significant digits
void DDX_Text(DataExchange& dx, int id, QString& value);
void DDX_Text(DataExchange& dx, int id, std::string& value); // UTF-8
// 0, 1 or 2 (indeterminate).
void DDX_Check(DataExchange& dx, int id, int& value);
void DDX_Check(DataExchange& dx, int id, bool& value);
// The index of the checked button of the radio group that starts at `id` (-1: none).
void DDX_Radio(DataExchange& dx, int id, int& index);
// Combo box selection index (-1: none) and text.
void DDX_CBIndex(DataExchange& dx, int id, int& index);
void DDX_CBString(DataExchange& dx, int id, QString& value);
// List box selection index (-1: none).
void DDX_LBIndex(DataExchange& dx, int id, int& index);

void DDV_MinMaxInt(DataExchange& dx, int value, int minimum, int maximum);
void DDV_MinMaxUInt(DataExchange& dx, unsigned value, unsigned minimum, unsigned maximum);
void DDV_MinMaxDouble(DataExchange& dx, double value, double minimum, double maximum);
void DDV_MinMaxFloat(DataExchange& dx, float value, float minimum, float maximum);
void DDV_MaxChars(DataExchange& dx, const QString& value, int maxChars);

// The framework's range message for real numbers, bounds formatted with `precision`
// significant digits ("%.*g").
QString RealRangeMessage(double minimum, double maximum, int precision);

} // namespace tn::ui

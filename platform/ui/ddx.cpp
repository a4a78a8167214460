#include "platform/ui/ddx.h"

#include "platform/base/numfmt.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace tn::ui {

namespace {

const StringTable kFrameworkStrings = {
    {AFX_IDP_PARSE_INT, "Please enter an integer."},
    {AFX_IDP_PARSE_REAL, "Please enter a number."},
    {AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
    {AFX_IDP_PARSE_REAL_RANGE, "Please enter a number between %1 and %2."},
    {AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters."},
    {AFX_IDP_PARSE_UINT, "Please enter a positive integer."},
};

} // namespace

QString FrameworkString(unsigned id) {
    static const bool registered = (AddLibraryStrings(&kFrameworkStrings), true);
    (void)registered;
    return LoadString(id);
}

namespace {

QString Text(DataExchange& dx, int id) {
    return dx.m_pDlgWnd->GetDlgItemText(id);
}

void SetText(DataExchange& dx, int id, const QString& text) {
    dx.m_pDlgWnd->SetDlgItemText(id, text);
}

} // namespace

QWidget* DataExchange::PrepareCtrl(int id) {
    if (failed_) return nullptr;
    QWidget* w = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (w) last_ = w;
    return w;
}

void FailWithMessage(DataExchange& dx, const QString& text) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    dx.Fail();
}

void DDX_Text(DataExchange& dx, int id, int& value) {
    if (!dx.PrepareEditCtrl(id)) return;
    if (!dx.m_bSaveAndValidate) return SetText(dx, id, QString::number(value));
    int32_t v;
    if (!ParseInt32(Text(dx, id).toStdString(), v))
        return FailWithMessage(dx, FrameworkString(AFX_IDP_PARSE_INT));
    value = v;
}

void DDX_Text(DataExchange& dx, int id, unsigned& value) {
    if (!dx.PrepareEditCtrl(id)) return;
    if (!dx.m_bSaveAndValidate) return SetText(dx, id, QString::number(value));
    uint32_t v;
    if (!ParseUInt32(Text(dx, id).toStdString(), v))
        return FailWithMessage(dx, FrameworkString(AFX_IDP_PARSE_UINT));
    value = v;
}

void DDX_Text(DataExchange& dx, int id, double& value) {
    if (!dx.PrepareEditCtrl(id)) return;
    if (!dx.m_bSaveAndValidate) return SetText(dx, id, QString::fromStdString(FormatC("%.15g", value)));
    double v;
    if (!ParseDouble(Text(dx, id).toStdString(), v))
        return FailWithMessage(dx, FrameworkString(AFX_IDP_PARSE_REAL));
    value = v;
}

void DDX_Text(DataExchange& dx, int id, float& value) {
    if (!dx.PrepareEditCtrl(id)) return;
    if (!dx.m_bSaveAndValidate)
        return SetText(dx, id, QString::fromStdString(FormatC("%.6g", double(value))));
    float v;
    if (!ParseFloat(Text(dx, id).toStdString(), v))
        return FailWithMessage(dx, FrameworkString(AFX_IDP_PARSE_REAL));
    value = v;
}

void DDX_Text(DataExchange& dx, int id, QString& value) {
    if (!dx.PrepareEditCtrl(id)) return;
    if (dx.m_bSaveAndValidate)
        value = Text(dx, id);
    else
        SetText(dx, id, value);
}

void DDX_Text(DataExchange& dx, int id, std::string& value) {
    QString q = QString::fromStdString(value);
    DDX_Text(dx, id, q);
    if (dx.m_bSaveAndValidate && !dx.Failed()) value = q.toStdString();
}

void DDX_Check(DataExchange& dx, int id, int& value) {
    if (!dx.PrepareCtrl(id)) return;
    if (dx.m_bSaveAndValidate)
        value = dx.m_pDlgWnd->IsDlgButtonChecked(id);
    else
        dx.m_pDlgWnd->CheckDlgButton(id, value);
}

void DDX_Check(DataExchange& dx, int id, bool& value) {
    int v = value ? 1 : 0;
    DDX_Check(dx, id, v);
    if (dx.m_bSaveAndValidate && !dx.Failed()) value = v != 0;
}

void DDX_Radio(DataExchange& dx, int id, int& index) {
    auto* first = qobject_cast<QAbstractButton*>(dx.PrepareCtrl(id));
    if (!first) return;
    QButtonGroup* group = first->group();
    QList<QAbstractButton*> buttons = group ? group->buttons() : QList<QAbstractButton*>{first};
    if (dx.m_bSaveAndValidate) {
        index = -1;
        for (qsizetype i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked()) index = int(i);
        return;
    }
    bool exclusive = group && group->exclusive();
    if (exclusive) group->setExclusive(false);
    for (qsizetype i = 0; i < buttons.size(); ++i)
        buttons[i]->setChecked(i == index);
    if (exclusive) group->setExclusive(true);
}

void DDX_CBIndex(DataExchange& dx, int id, int& index) {
    auto* c = qobject_cast<QComboBox*>(dx.PrepareCtrl(id));
    if (!c) return;
    if (dx.m_bSaveAndValidate)
        index = c->currentIndex();
    else
        c->setCurrentIndex(index);
}

void DDX_CBString(DataExchange& dx, int id, QString& value) {
    auto* c = qobject_cast<QComboBox*>(dx.PrepareCtrl(id));
    if (!c) return;
    if (dx.m_bSaveAndValidate) {
        value = c->currentText();
    } else if (c->isEditable()) {
        c->setEditText(value);
    } else {
        // Selects the first entry that starts with the text, as the original combo did.
        int found = c->findText(value, Qt::MatchStartsWith);
        c->setCurrentIndex(found);
    }
}

void DDX_LBIndex(DataExchange& dx, int id, int& index) {
    auto* l = qobject_cast<QListWidget*>(dx.PrepareCtrl(id));
    if (!l) return;
    if (dx.m_bSaveAndValidate)
        index = l->currentRow();
    else
        l->setCurrentRow(index);
}

QString RealRangeMessage(double minimum, double maximum, int precision) {
    return FormatString(FrameworkString(AFX_IDP_PARSE_REAL_RANGE),
                        {QString::fromStdString(FormatC("%.*g", precision, minimum)),
                         QString::fromStdString(FormatC("%.*g", precision, maximum))});
}

void DDV_MinMaxInt(DataExchange& dx, int value, int minimum, int maximum) {
    if (!dx.Validating() || (value >= minimum && value <= maximum)) return;
    FailWithMessage(dx, FormatString(FrameworkString(AFX_IDP_PARSE_INT_RANGE),
                                     {QString::number(minimum), QString::number(maximum)}));
}

void DDV_MinMaxUInt(DataExchange& dx, unsigned value, unsigned minimum, unsigned maximum) {
    if (!dx.Validating() || (value >= minimum && value <= maximum)) return;
    FailWithMessage(dx, FormatString(FrameworkString(AFX_IDP_PARSE_INT_RANGE),
                                     {QString::number(minimum), QString::number(maximum)}));
}

void DDV_MinMaxDouble(DataExchange& dx, double value, double minimum, double maximum) {
    if (!dx.Validating() || (value >= minimum && value <= maximum)) return;
    FailWithMessage(dx, RealRangeMessage(minimum, maximum, 15));
}

void DDV_MinMaxFloat(DataExchange& dx, float value, float minimum, float maximum) {
    if (!dx.Validating() || (value >= minimum && value <= maximum)) return;
    FailWithMessage(dx, RealRangeMessage(minimum, maximum, 6));
}

void DDV_MaxChars(DataExchange& dx, const QString& value, int maxChars) {
    if (!dx.m_bSaveAndValidate) {
        // Loading: the edit itself refuses longer text from now on.
        if (auto* e = qobject_cast<QLineEdit*>(dx.LastControl()); e && !dx.Failed())
            e->setMaxLength(maxChars);
        return;
    }
    if (!dx.Validating() || value.size() <= maxChars) return;
    FailWithMessage(dx,
                    FormatString(FrameworkString(AFX_IDP_PARSE_STRING_SIZE), {QString::number(maxChars)}));
}

} // namespace tn::ui

// CCompoListCtrl: the composition dialog's list of elements: column 0 the symbol, column 1
// the weight percent, edited in place (a double click or F2 on a row opens an edit box over
// its value cell; Enter or leaving it ends the edit, Escape cancels). The base element's row
// is drawn in bold. A finished edit that was not cancelled reaches the owner as
// onEndEdit(row, text).
#pragma once

#include "platform/ui/listctrl.h"

#include <functional>

class QLineEdit;

namespace kelvra {

class CCompoListCtrl : public tn::ui::ListCtrl {
    Q_OBJECT
public:
    explicit CCompoListCtrl(QWidget* parent = nullptr);
    void SetBold(int row, bool bold);
    // Opens the edit box over row `row`'s value (tests and scripts reach it the same way).
    void EditValue(int row);
    // Ends an open edit: with its text (commit) or without (cancel).
    void EndEdit(bool commit);
    QLineEdit* Editor() const { return editor_; }
    std::function<void(int row, const QString& text)> onEndEdit;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* editor_ = nullptr;
    int editRow_ = -1;
};

} // namespace kelvra

// The chooser's dialog "Language": the prompt (1002) over a drop-down list of the languages
// offered (1001), OK and Cancel. A dialog of our own rather than a stock input box so that it
// carries numbered controls like every other dialog of the suite.
#pragma once

#include "platform/ui/dialog.h"

#include <QStringList>

namespace tn {

class CLanguageDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDC_LANGUAGE = 1001, IDC_PROMPT = 1002 };
    // `prompt` empty: "Language of the program:".
    CLanguageDlg(const QStringList& languages, const QString& prompt, QWidget* parent = nullptr);

    // In: the entry shown first (the stored choice); out: the entry chosen.
    int m_nLanguage = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    QStringList languages_;
    QString prompt_;
};

} // namespace tn

// The 3-D view's small dialogs driven by their control ids: the user viewpoint's name and the
// rotation tool's step angle.
#include "common/controls/navangledlg.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/addviewdlg.h"

#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Messages : tn::ui::MessageService {
    std::vector<std::string> shown;
    int Show(const tn::ui::MessageRequest& r) override {
        shown.push_back(r.text.toStdString());
        return tn::ui::IDOK;
    }
    void Beep() override {}
};

// Types `text` into control `id`, presses OK, then Cancel when the dialog stays open.
template <class Dlg>
int RunDialog(Dlg& dlg, int id, const QString& text, bool* stayed = nullptr, QString* caption = nullptr) {
    QTimer::singleShot(0, &dlg, [&] {
        if (caption) *caption = dlg.windowTitle();
        dlg.SetDlgItemText(id, text);
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        QTimer::singleShot(0, &dlg, [&] {
            if (stayed) *stayed = dlg.isVisible();
            if (dlg.isVisible()) dlg.SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
        });
    });
    return dlg.DoModal();
}

TEST(ViewDialogs, AddUserViewPointNameAndCaption) {
    tn::setup::CAddViewDlg add;
    QString caption;
    ASSERT_EQ(RunDialog(add, tn::setup::CAddViewDlg::IDC_NAME, "Gate side", nullptr, &caption), tn::ui::IDOK);
    EXPECT_EQ(add.m_strName, "Gate side");
    EXPECT_EQ(caption, "Add User View Point");
    tn::setup::CAddViewDlg rename;
    rename.m_bAddMode = false;
    ASSERT_EQ(RunDialog(rename, tn::setup::CAddViewDlg::IDC_NAME, QString(300, 'v'), nullptr, &caption),
              tn::ui::IDOK);
    EXPECT_EQ(caption, "");
    EXPECT_EQ(rename.m_strName.size(), 256);
}

TEST(ViewDialogs, StepAngleFrom1To180) {
    Messages messages;
    tn::ui::SetMessageService(&messages);
    const struct {
        const char* typed;
        bool accepted;
        int angle;
    } cases[] = {{"1", true, 1}, {"180", true, 180}, {"22", true, 22}, {"0", false, 15}, {"181", false, 15}};
    for (const auto& c : cases) {
        tn::controls::CEditNavAngleDlg dlg(tn::controls::kSetupNavAngleLayout);
        messages.shown.clear();
        bool stayed = false;
        const int result = RunDialog(dlg, 1052, c.typed, &stayed);
        EXPECT_EQ(result, c.accepted ? tn::ui::IDOK : tn::ui::IDCANCEL) << c.typed;
        EXPECT_EQ(stayed, !c.accepted) << c.typed;
        EXPECT_EQ(messages.shown.empty(), c.accepted) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(dlg.m_nAngle, c.angle);
        }
        EXPECT_EQ(dlg.windowTitle(), "Edit Angle Step");
    }
    tn::ui::SetMessageService(nullptr);
}

} // namespace

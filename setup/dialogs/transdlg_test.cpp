// The translate dialog opened directly and driven by its control ids.
#include "platform/ui/messagebox.h"
#include "setup/dialogs/transdlg.h"

#include <gtest/gtest.h>

namespace tn::setup {
namespace {

TEST(TransDlg, OpensAtZeroTakesTheOffsetAndRefusesWhatIsNoNumber) {
    // Collects the message boxes in place of showing them, so a refusal can be counted.
    tn::ui::MessageRecorder recorder;
    tn::ui::ScopedMessageService service(&recorder);
    struct Case {
        const char* x;
        const char* y;
        const char* z;
        bool accepted;
        float offset[3];
    } cases[] = {
        {"10", "0", "-5", true, {10, 0, -5}},
        {"0.25", "-1e3", "7", true, {0.25f, -1000, 7}},
        {"10", "a", "-5", false, {}},  // a letter: the framework's message, still open
        {"nan", "0", "0", false, {}},  // no finite offset
        {"1", "2", "inf", false, {}},
        {"", "0", "0", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + "," + c.y + "," + c.z);
        // A new dialog for each case, so neither texts nor offsets carry over and the "0" check
        // below sees the initial state.
        CTransDlg dlg;
        dlg.Create();
        EXPECT_EQ(dlg.windowTitle(), "Translate Entity");
        for (int id : {IDC_TRANSLATE_X, IDC_TRANSLATE_Y, IDC_TRANSLATE_Z})
            EXPECT_EQ(dlg.GetDlgItemText(id), "0");
        dlg.SetDlgItemText(IDC_TRANSLATE_X, c.x);
        dlg.SetDlgItemText(IDC_TRANSLATE_Y, c.y);
        dlg.SetDlgItemText(IDC_TRANSLATE_Z, c.z);
        // Emptied just before OK, so the count below covers only what this click caused.
        recorder.records.clear();
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        // An accepted offset hides the dialog without a message; a refused one leaves it visible
        // with exactly one.
        EXPECT_EQ(!dlg.isVisible(), c.accepted);
        EXPECT_EQ(recorder.records.size(), c.accepted ? 0u : 1u);
        // The offsets of refused cases are mere fillers, so they are not compared.
        if (!c.accepted) continue;
        EXPECT_EQ(dlg.result(), tn::ui::IDOK);
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(dlg.offset[a], c.offset[a]);
    }
}

// The typed 99 must stay in the edit: Cancel closes without copying it, and offset[0] keeps its
// initial 0.
TEST(TransDlg, CancelKeepsTheOffset) {
    CTransDlg dlg;
    dlg.Create();
    dlg.SetDlgItemText(IDC_TRANSLATE_X, "99");
    dlg.SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
    EXPECT_EQ(dlg.result(), tn::ui::IDCANCEL);
    EXPECT_EQ(dlg.offset[0], 0.0f);
}

} // namespace
} // namespace tn::setup

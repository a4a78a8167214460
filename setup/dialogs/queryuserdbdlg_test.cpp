#include "setup/dialogs/queryuserdbdlg.h"

#include "common/db/archive.h"
#include "common/db/ownerpwd.h"

#include <QImage>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tn::setup::CQueryUserDBDlg;

namespace {

// Answers message boxes and records their texts.
struct Messages : tn::ui::MessageService {
    std::vector<std::string> shown;
    int Show(const tn::ui::MessageRequest& r) override {
        shown.push_back(r.text.toStdString());
        return tn::ui::IDOK;
    }
    void Beep() override {}
};

class QueryUserDb : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tn_userdb_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        tn::ui::SetMessageService(&messages_);
    }
    void TearDown() override {
        tn::ui::SetMessageService(nullptr);
        fs::remove_all(dir_);
    }
    // A user database made from the delivered template, its owner row holding `stored`
    // (none: no owner row).
    fs::path Database(const char* name, const char* stored) {
        const fs::path file = dir_ / name;
        fs::copy_file(fs::path(TN_DATA_OUT) / "STDB.tdb", file);
        if (stored) {
            std::unique_ptr<CArchiveConnection> c(OpenArchiveConnection(file));
            CArchiveQuery q;
            EXPECT_EQ(q.Format(67, "owner", stored, "made by the test"), 1);
            EXPECT_TRUE(c->Execute(&q));
        }
        return file;
    }
    // Runs the dialog, types `password`, presses OK (then Cancel when it stays open).
    int Try(const fs::path& db, const char* password, bool* stayedOpen = nullptr, std::string* label = nullptr) {
        CQueryUserDBDlg dlg;
        dlg.m_strDBPath = db;
        QTimer::singleShot(0, &dlg, [&] {
            if (label) *label = dlg.GetDlgItemText(CQueryUserDBDlg::IDC_DATABASE).toStdString();
            dlg.SetDlgItemText(CQueryUserDBDlg::IDC_PASSWORD, password);
            dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
            QTimer::singleShot(0, &dlg, [&] {
                if (stayedOpen) *stayedOpen = dlg.isVisible();
                if (dlg.isVisible()) dlg.SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
            });
        });
        return dlg.DoModal();
    }
    fs::path dir_;
    Messages messages_;
};

TEST_F(QueryUserDb, PasswordsAgainstRealUserDatabases) {
    const std::string verifier = tn::db::MakeOwnerPasswordValue(false, "Secret7", 1000);
    const fs::path withVerifier = Database("verifier.tdb", verifier.c_str());
    const fs::path plain = Database("plain.tdb", "OldPass");
    const fs::path open = Database("open.tdb", "_KXVA_");
    const fs::path noOwner = Database("noowner.tdb", nullptr);
    const struct {
        fs::path db;
        const char* typed;
        int result;
        bool message;
    } cases[] = {
        {withVerifier, "Secret7", tn::ui::IDOK, false},
        {withVerifier, "secret7", tn::ui::IDCANCEL, true}, // letter case counts
        {withVerifier, verifier.c_str(), tn::ui::IDCANCEL, true}, // the stored text is no password
        {plain, "OldPass", tn::ui::IDOK, false},
        {plain, "oldpass", tn::ui::IDCANCEL, true},
        {open, "anything", tn::ui::IDOK, false},
        {open, "", tn::ui::IDOK, false},
        {noOwner, "x", tn::ui::IDCANCEL, false},
        {dir_ / "missing.tdb", "x", tn::ui::IDCANCEL, false},
        {fs::path(), "x", tn::ui::IDCANCEL, false},
    };
    for (const auto& c : cases) {
        messages_.shown.clear();
        bool stayed = false;
        EXPECT_EQ(Try(c.db, c.typed, &stayed), c.result) << c.db << " " << c.typed;
        EXPECT_EQ(stayed, c.result != tn::ui::IDOK) << c.db << " " << c.typed;
        const std::vector<std::string> want =
            c.message ? std::vector<std::string>{"Please make sure your 'Password'"} : std::vector<std::string>{};
        EXPECT_EQ(messages_.shown, want) << c.db << " " << c.typed;
    }
}

TEST_F(QueryUserDb, LabelNamesTheFileAndThePasswordIsHidden) {
    const fs::path db = Database("My.Materials.tdb", "_KXVA_");
    std::string label;
    EXPECT_EQ(Try(db, "x", nullptr, &label), tn::ui::IDOK);
    EXPECT_EQ(label, "Database : My.Materials.tdb");
    CQueryUserDBDlg dlg;
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_EQ(dlg.GetDlgItemAs<QLineEdit>(CQueryUserDBDlg::IDC_PASSWORD)->echoMode(), QLineEdit::Password);
        dlg.SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
    });
    EXPECT_EQ(dlg.DoModal(), tn::ui::IDCANCEL);
}

} // namespace

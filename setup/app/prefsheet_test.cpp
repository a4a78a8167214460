// The "Preference" sheet as a user works it: loading is no change, Apply waits for one, the
// pages' rules, and user databases from real database files.
#include "setup/app/prefsheet.h"

#include "common/db/archive.h"
#include "common/db/ownerpwd.h"
#include "platform/ui/colorpicker.h"
#include "platform/ui/commondlg.h"
#include "setup/app/strings.h"
#include "setup/dialogs/queryuserdbdlg.h"
#include "setup/model/values/preference.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace tn::setup {
namespace {

using tn::ui::CColorPicker;

class Preferences : public testing::Test {
protected:
    void SetUp() override {
        tn::ui::SetProgramStrings(&TnsetupStrings());
        tn::ui::SetMessageService(&messages);
        saved = CPreference::Instance();
        CPreference::Instance().SetDefaults();
    }
    void TearDown() override {
        CPreference::Instance() = saved;
        tn::ui::SetMessageService(nullptr);
    }
    QPushButton* Apply(CPreferenceSheet& sheet) { return sheet.GetButton(tn::ui::ID_APPLY_NOW); }
    // The texts of the messages shown since the last call.
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& r : messages.records)
            texts.push_back(r.text.toStdString());
        messages.records.clear();
        return texts;
    }
    tn::ui::MessageRecorder messages;
    CPreference saved;
};

TEST_F(Preferences, PagesLoadWithoutChangeApplyWaitsAndCancelKeeps) {
    CPreference& p = CPreference::Instance();
    p.backgroundColor = 0x996666;
    p.highlightColor = 0x00FFFF;
    CPreferenceSheet sheet;
    sheet.Create();
    EXPECT_EQ(sheet.windowTitle(), "Preference");
    const char* titles[] = {"Color", "Entity Color", "Unit", "Database", "Misc."};
    ASSERT_EQ(sheet.GetPageCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sheet.GetPage(i)->windowTitle(), titles[i]);
    EXPECT_EQ(sheet.GetButton(tn::ui::IDOK)->text(), "OK");
    EXPECT_EQ(sheet.GetButton(tn::ui::IDCANCEL)->text(), "Cancel");
    EXPECT_EQ(Apply(sheet)->text(), "Apply");
    EXPECT_EQ(sheet.colorPage.GetDlgItemAs<CColorPicker>(1103)->GetColor(), 0x996666u);
    EXPECT_EQ(sheet.colorPage.GetDlgItemAs<CColorPicker>(1103)->GetDefaultColor(), 0x000000u);
    EXPECT_EQ(sheet.colorPage.GetDlgItemAs<CColorPicker>(1150)->GetDefaultColor(), 0x00FFFFu);
    EXPECT_EQ(sheet.colorPage.IsDlgButtonChecked(1104), 1);
    for (int i = 1; i < 5; ++i)
        sheet.SetActivePage(i); // every page's loading is no change
    EXPECT_FALSE(Apply(sheet)->isEnabled());
    EXPECT_EQ(sheet.miscPage.GetDlgItemText(1055), "1");
    EXPECT_EQ(sheet.unitPage.GetDlgItemText(1643), "CGS");

    // "Default Entity Color": a change the first time only.
    sheet.SetActivePage(1);
    sheet.entityColorPage.SendNotify(2073, tn::ui::Notify::Clicked);
    EXPECT_TRUE(Apply(sheet)->isEnabled());
    EXPECT_EQ(p.cavityColor, 0x0099FFu); // not yet applied
    Apply(sheet)->click();
    EXPECT_FALSE(Apply(sheet)->isEnabled());
    EXPECT_EQ(p.cavityColor, 0x6600FFu);
    EXPECT_EQ(p.runnerColor, 0x668099u);
    EXPECT_EQ(p.overflowColor, 0x998000u);
    sheet.entityColorPage.SendNotify(2073, tn::ui::Notify::Clicked);
    EXPECT_FALSE(Apply(sheet)->isEnabled());
    // A picker's default (the colour held when the page opened) is a change too.
    ASSERT_TRUE(sheet.entityColorPage.GetDlgItemAs<CColorPicker>(2070)->PickDefault());
    EXPECT_EQ(sheet.entityColorPage.GetDlgItemAs<CColorPicker>(2070)->GetColor(), 0x0099FFu);
    EXPECT_TRUE(Apply(sheet)->isEnabled());
    // "Enable" off: the pickers and the button follow it; Cancel keeps the preference.
    QMetaObject::invokeMethod(sheet.entityColorPage.GetDlgItem(2072), "click");
    EXPECT_TRUE(Apply(sheet)->isEnabled());
    for (int id : {2069, 2070, 2071, 2073})
        EXPECT_FALSE(sheet.entityColorPage.GetDlgItem(id)->isEnabled()) << id;
    sheet.PressButton(tn::ui::IDCANCEL);
    EXPECT_EQ(p.entityColorByPart, 1);
}

TEST_F(Preferences, ColorsAndUnitsTakenOnOk) {
    tn::ui::CommonDialogRecorder dialogs;
    tn::ui::ScopedCommonDialogService use(&dialogs);
    dialogs.ScriptColor(0x123456);
    CPreferenceSheet sheet;
    sheet.Create();
    sheet.colorPage.GetDlgItemAs<CColorPicker>(1150)->Pick();
    EXPECT_TRUE(Apply(sheet)->isEnabled());
    sheet.SetActivePage(2);
    auto* system = sheet.unitPage.GetDlgItemAs<QComboBox>(1643);
    ASSERT_EQ(system->count(), 3);
    EXPECT_EQ(sheet.unitPage.GetDlgItemAs<QComboBox>(1102)->itemText(1), "inch");
    system->setCurrentIndex(2);
    sheet.unitPage.SendNotify(1643, tn::ui::Notify::SelChange);
    auto* measure = sheet.unitPage.GetDlgItemAs<QComboBox>(1102);
    measure->setCurrentIndex(1);
    sheet.PressButton(tn::ui::IDOK);
    EXPECT_EQ(sheet.result(), tn::ui::IDOK);
    CPreference& p = CPreference::Instance();
    EXPECT_EQ(p.highlightColor, 0x123456u);
    EXPECT_EQ(p.unit().getUnitSystem(), 2);
    EXPECT_EQ(p.unit().getMeasureUnit(), 1);
}

TEST_F(Preferences, MiscSizesOutsideTheirRangesKeepTheSheetOpen) {
    struct Case {
        const char* sensor;
        const char* line;
        bool accepted;
    } cases[] = {{"0", "1", false}, {"11", "1", false}, {"3", "0", false}, {"3", "6", false},
                 {"1", "5", true},  {"10", "1", true}};
    for (const Case& c : cases) {
        CPreference::Instance().SetDefaults();
        Shown();
        CPreferenceSheet sheet;
        sheet.SetActivePage(4);
        sheet.Create();
        sheet.miscPage.SetDlgItemText(1055, c.sensor);
        sheet.miscPage.SetDlgItemText(1054, c.line);
        EXPECT_TRUE(Apply(sheet)->isEnabled());
        sheet.PressButton(tn::ui::IDOK);
        EXPECT_EQ(sheet.result() == tn::ui::IDOK, c.accepted) << c.sensor << " " << c.line;
        EXPECT_EQ(Shown().empty(), c.accepted) << c.sensor << " " << c.line;
        if (c.accepted) {
            EXPECT_EQ(CPreference::Instance().sensorSizeFactor, float(std::atoi(c.sensor)));
            EXPECT_EQ(CPreference::Instance().sectionLineWidth, std::atoi(c.line));
        } else {
            EXPECT_EQ(CPreference::Instance().sensorSizeFactor, 1.0f);
        }
    }
}

class UserDatabase : public Preferences {
protected:
    void SetUp() override {
        Preferences::SetUp();
        dir = fs::temp_directory_path() / ("tn_prefdb_" + std::to_string(::getpid()));
        fs::create_directories(dir / "prog");
        fs::copy_file(fs::path(TN_DATA_OUT) / "STDB.tdb", dir / "prog" / "STDB.tdb");
        fs::copy_file(fs::path(TN_DATA_OUT) / "tqmat2.tdb", dir / "prog" / "tqmat2.tdb");
    }
    void TearDown() override {
        fs::remove_all(dir);
        Preferences::TearDown();
    }
    fs::path Database(const std::string& name, const char* stored) {
        const fs::path file = dir / name;
        fs::copy_file(fs::path(TN_DATA_OUT) / "STDB.tdb", file);
        std::unique_ptr<CArchiveConnection> c(OpenArchiveConnection(file));
        CArchiveQuery q;
        EXPECT_EQ(q.Format(67, "owner", stored, "made by the test"), 1);
        EXPECT_TRUE(c->Execute(&q));
        return file;
    }
    // "..." on the Database page choosing `file`; a password dialog gets `password` typed
    // and OK (Cancel when it stays open). Returns the page's path afterwards.
    std::string Choose(const fs::path& file, const char* password, bool* asked = nullptr, bool* modified = nullptr) {
        tn::ui::CommonDialogRecorder dialogs;
        tn::ui::ScopedCommonDialogService use(&dialogs);
        dialogs.ScriptFile(QString::fromStdString(file.string()));
        CPreferenceSheet sheet;
        sheet.SetActivePage(3);
        sheet.Create();
        if (asked) *asked = false;
        QTimer answer; // goes with this call when no dialog came
        answer.setSingleShot(true);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<CQueryUserDBDlg*>(QApplication::activeModalWidget());
            if (!dlg) return;
            if (asked) *asked = true;
            dlg->SetDlgItemText(CQueryUserDBDlg::IDC_PASSWORD, password);
            dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
            if (dlg->isVisible()) dlg->SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
        });
        answer.start(0);
        sheet.databasePage.SendNotify(CPrefDBDlg::IDC_BROWSE, tn::ui::Notify::Clicked);
        if (modified) *modified = sheet.databasePage.IsModified();
        EXPECT_EQ(dialogs.fileRequests.at(0).filter, "Tarnovalis Database File(*.tdb)|*.tdb||");
        sheet.PressButton(tn::ui::IDOK);
        return CPreference::Instance().userDatabasePath;
    }
    fs::path dir;
};

TEST_F(UserDatabase, DeliveredDatabasesByNameOrIdentity) {
    const fs::path prog = dir / "prog";
    fs::create_symlink(prog / "tqmat2.tdb", dir / "general-link.tdb");
    struct Case {
        fs::path path;
        bool delivered;
    } cases[] = {
        {prog / "tqmat2.tdb", true},          {prog / ".." / "prog" / "STDB.tdb", true},
        {dir / "elsewhere" / "STDB.tdb", true}, {dir / "stdb.TDB", true},
        {dir / "general-link.tdb", true},     {dir / "mySTDB.tdb.tdb", false},
        {dir / "tqmat2.tdb.old", false},      {dir / "user.tdb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPrefDBDlg::IsDeliveredDatabase(c.path, prog), c.delivered) << c.path;
}

TEST_F(UserDatabase, RefusedBrokenUnprotectedAndProtected) {
    // A general database: refused with the path, the old one kept.
    CPreference::Instance().userDatabasePath = "/old.tdb";
    const fs::path general = dir / "prog" / "tqmat2.tdb";
    EXPECT_EQ(Choose(general, ""), "/old.tdb");
    EXPECT_EQ(Shown(), std::vector<std::string>{"'" + general.string() + "' is not allowed to set as 'User Database'"});
    // Not a database.
    const fs::path junk = dir / "junk.tdb";
    std::ofstream(junk) << "not a database";
    EXPECT_EQ(Choose(junk, ""), "/old.tdb");
    EXPECT_EQ(Shown(), std::vector<std::string>{"Database file is incorrect format."});
    // Unprotected: taken without the password dialog.
    bool asked = true, modified = false;
    const fs::path open = Database("open.tdb", tn::db::kNoOwnerPassword);
    EXPECT_EQ(Choose(open, "", &asked, &modified), open.string());
    EXPECT_FALSE(asked);
    EXPECT_TRUE(modified);
    // Protected, a verifier and an older plain text: only the right password (case counts).
    const std::string verifier = tn::db::MakeOwnerPasswordValue(false, "Secret7", 1000);
    const fs::path guarded = Database("guarded.tdb", verifier.c_str());
    EXPECT_EQ(Choose(guarded, "secret7", &asked, &modified), open.string());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(modified); // marked also when the password dialog was left
    EXPECT_EQ(Shown(), std::vector<std::string>{"Please make sure your 'Password'"});
    EXPECT_EQ(Choose(guarded, "Secret7", &asked), guarded.string());
    const fs::path plain = Database("plain.tdb", "OldPass");
    EXPECT_EQ(Choose(plain, "OldPass", &asked), plain.string());
    EXPECT_TRUE(asked);
}

} // namespace
} // namespace tn::setup

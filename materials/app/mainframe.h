// The main window of tnmaterials: menus 128 (no database) and 129 (a database open), the
// toolbars "Standard" (with the naming-standard list 32773 and the unit-system list
// 32774) and "Window", the status bar, and the program-wide commands Help (32789), Language
// (32778) and Open General DataBase (32791). The naming standard chosen is kept in the
// settings as "Standard"/"Item"; the command-bar layout as "TQDB_CommandBars".
#pragma once

#include "materials/app/namedlgs.h"
#include "platform/ui/mdiframe.h"

#include <functional>

namespace tn {
class CMLInterface;
class SettingsStore;
} // namespace tn

namespace tnmat {

// The unit systems on the toolbar: "BTU" (British), "CGS", "MKS" (SI).
class CUnitComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CUnitComboBox(QWidget* parent = nullptr);
};

class CMainFrame : public tn::ui::CMDIFrameWnd {
    Q_OBJECT
public:
    explicit CMainFrame(tn::SettingsStore* settings);
    ~CMainFrame() override;
    bool LoadFrame();

    CNSComboBox* NameSpecs() const { return names_; }
    CUnitComboBox* Units() const { return units_; }
    // The selected naming standard becomes the current one; every document lists anew.
    void OnNameSpecChanged();

    // Set by the application.
    std::function<void()> openGeneralDatabase;
    std::function<bool()> generalDatabaseOpen;
    tn::CMLInterface* languageChooser = nullptr;

protected:
    QWidget* OnCreateControl(int toolbarId, int id) override;
    void OnActiveChildChanged(tn::ui::CMDIChildWnd* child) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnHelpContents();
    tn::SettingsStore* settings_;
    CNSComboBox* names_;
    CUnitComboBox* units_;
};

} // namespace tnmat

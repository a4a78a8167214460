// The entity's tabbed dialogs: properties ("General" and "IC" tabs) and surface repair.
//
// Each dialog is a CEntityTabSheet holding pages of numbered controls. The pages exchange
// with their own copies of the values; OK validates every page first and changes the entity
// only when all of them accept, so a refused value never leaves the entity half edited.
//
// "General" (dialog 334):
//   | id   | shows                                   | taken back on OK |
//   | 1566 | name (typing retitles the dialog)       | yes              |
//   | 1953 | type display name, e.g. "CAST(RUNNER)"  | no               |
//   | 1954 | volume, display unit system             | no               |
//   | 1955 | surface area, display unit system       | no               |
//   | 1956 | V/A in millimetres (0 for area 0)       | no               |
//   | 1302 | weight: volume/1e9 x density (0 without | no               |
//   |      | a material), display unit system        |                  |
// "IC" (dialog 335): 1309 initial temperature of the entity's initial condition.
// "Repair" (dialog 364): 2381 "Reverse Winding Direction", 2382 "Reverse Normal"; the hidden
// 2380 "Auto-Repair", 2383 "Crack Repair" and 2384 reference face index.
#pragma once

#include "platform/ui/dialog.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <vector>

class CEntity;
class QTabWidget;
class QPushButton;

enum : int {
    IDD_ENTITY_GENERAL = 334,
    IDD_ENTITY_IC = 335,
    IDD_ENTITY_REPAIR = 364,

    IDC_ENTITY_NAME = 1566,
    IDC_ENTITY_TYPE = 1953,
    IDC_ENTITY_VOLUME = 1954,
    IDC_ENTITY_AREA = 1955,
    IDC_ENTITY_VA = 1956,
    IDC_ENTITY_WEIGHT = 1302,
    IDC_ENTITY_INIT_TEMP = 1309,
    IDC_REPAIR_AUTO = 2380,
    IDC_REPAIR_WINDING = 2381,
    IDC_REPAIR_NORMAL = 2382,
    IDC_REPAIR_CRACK = 2383,
    IDC_REPAIR_REFFACE = 2384,
};

class CEntityTabSheet;

// A page of a CEntityTabSheet. Enter and Escape inside a page act on the whole sheet.
class CEntityTabPage : public tn::ui::Dialog {
    Q_OBJECT
public:
    CEntityTabPage(const QString& title, int cx, int cy, std::span<const tn::ui::DlgItem> items,
                   CEntityTabSheet* sheet);
    // Builds the controls and loads them from the page's values.
    void initPage() { OnInitDialog(); }
    // Writes the page's values (already validated) into the entity.
    virtual void apply() = 0;

protected:
    void OnOK() override;
    void OnCancel() override;
    CEntityTabSheet* sheet_;
};

class CEntityTabSheet : public QDialog {
    Q_OBJECT
public:
    CEntityTabSheet(const QString& title, QWidget* parent = nullptr);

    // Takes ownership of the page and adds it as the next tab.
    void addPage(CEntityTabPage* page);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    CEntityTabPage* page(int index) const { return pages_.at(index); }
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Runs the dialog: IDOK after the pages were applied, else IDCANCEL.
    int DoModal();
    // Shows it without blocking (modeless use and tests).
    void Create();
    int result() const { return result_; }

    // Validates every page (the first refusing page is shown with its message) and applies
    // them all; closes with IDOK. Nothing is applied when a page refuses.
    void onOk();
    void onCancel();

protected:
    void reject() override { onCancel(); }

private:
    void initPages();

    QTabWidget* tabs_;
    QPushButton* ok_;
    QPushButton* cancel_;
    std::vector<CEntityTabPage*> pages_;
    bool initialised_ = false;
    int result_ = tn::ui::IDCANCEL;
};

class CEntityGeneralTab : public CEntityTabPage {
    Q_OBJECT
public:
    CEntityGeneralTab(CEntity& entity, CEntityTabSheet* sheet);
    void apply() override;

    QString name;
    std::string typeName;
    float volume = 0.0f; // m^3
    float area = 0.0f;   // m^2
    float va = 0.0f;     // mm
    float weight = 0.0f; // kg

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    CEntity& entity_;
};

class CEntityICTab : public CEntityTabPage {
    Q_OBJECT
public:
    CEntityICTab(CEntity& entity, CEntityTabSheet* sheet);
    void apply() override;

    float temperature = 25.0f;

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    CEntity& entity_;
};

class CEntityRepairTab : public CEntityTabPage {
    Q_OBJECT
public:
    CEntityRepairTab(CEntity& entity, CEntityTabSheet* sheet);
    // Repairs every shape with the ticked flags, sets `modified` and recomputes the entity.
    void apply() override;
    // "Auto-Repair" 1, "Reverse Normal" 2, "Reverse Winding Direction" 4, "Crack Repair" 8.
    int32_t repairFlags() const;

    int autoRepair = 0;
    int reverseNormal = 0;
    int reverseWinding = 0;
    int crackRepair = 0;
    int referenceFace = 0;

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    CEntity& entity_;
};

// Tab `index` of the entity's properties dialog: 0 "General", 1 "IC"; null for other indexes.
CEntityTabPage* createTab(CEntity& entity, int index, CEntityTabSheet* sheet);

// The properties dialog, titled "<name>'s Properties", unshown (for modeless use and tests).
CEntityTabSheet* CreatePropertiesSheet(CEntity& entity, QWidget* parent = nullptr);
// The repair dialog, titled "Repair <name>'s Surface", unshown.
CEntityTabSheet* CreateRepairSheet(CEntity& entity, QWidget* parent = nullptr);

// Run the dialogs modally; the dialog result (IDOK or IDCANCEL).
int openPropertiesDialog(CEntity& entity, QWidget* parent = nullptr);
int openRepairDialog(CEntity& entity, QWidget* parent = nullptr);

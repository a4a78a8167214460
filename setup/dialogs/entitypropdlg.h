// The entity's tabbed dialogs: properties ("General" and "IC" tabs) and surface repair.
//
// Each dialog is a tabbed dialog (CBaseWithTntabs) holding pages of numbered controls. The
// pages exchange with their own copies of the values; OK validates every page first and
// changes the entity only when all of them accept, so a refused value never leaves the entity
// half edited.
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
// "Repair" (dialog 364, CFaceRepairTab): under "Repair Surface", 1997 "Reverse Winding
// Direction" and 1927 "Reverse Normal"; the hidden 1998 "Auto-Repair", 2007 "Crack Repair" and
// 1999 reference face index (spin 1767), exchanged but kept 0.
#pragma once

#include "platform/tntabs/tntabs.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <vector>

class CEntity;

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
    IDC_REPAIR_AUTO = 1998,
    IDC_REPAIR_WINDING = 1997,
    IDC_REPAIR_NORMAL = 1927,
    IDC_REPAIR_CRACK = 2007,
    IDC_REPAIR_REFFACE = 1999,
    IDC_REPAIR_REFFACE_SPIN = 1767,
};

// The entity's dialogs are tabbed dialogs of the tab layer.
using CEntityTabSheet = tn::tntabs::CBaseWithTntabs;

// A page of the entity's dialogs: OK takes every page's values before any page applies.
class CEntityTabPage : public tn::tntabs::CBaseTntabs {
    Q_OBJECT
public:
    CEntityTabPage(int templateId, const QString& title, std::span<const tn::ui::DlgItem> items);
    // Writes the page's values (already taken) into the entity.
    virtual void apply() = 0;
    int Apply() override {
        apply();
        return 0;
    }
};

class CEntityGeneralTab : public CEntityTabPage {
    Q_OBJECT
public:
    explicit CEntityGeneralTab(CEntity& entity);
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
    explicit CEntityICTab(CEntity& entity);
    void apply() override;

    float temperature = 25.0f;

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    CEntity& entity_;
};

class CFaceRepairTab : public CEntityTabPage {
    Q_OBJECT
public:
    explicit CFaceRepairTab(CEntity& entity);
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
CEntityTabPage* createTab(CEntity& entity, int index);

// The properties dialog, titled "<name>'s Properties", unshown (for modeless use and tests).
CEntityTabSheet* CreatePropertiesSheet(CEntity& entity, QWidget* parent = nullptr);
// The repair dialog, titled "Repair <name>'s Surface", unshown.
CEntityTabSheet* CreateRepairSheet(CEntity& entity, QWidget* parent = nullptr);

// Run the dialogs modally; the dialog result (IDOK or IDCANCEL).
int openPropertiesDialog(CEntity& entity, QWidget* parent = nullptr);
int openRepairDialog(CEntity& entity, QWidget* parent = nullptr);
// Makes CEntity::showPropertyTabs run the properties dialog over the active window.
void InstallEntityPropertyTabs();

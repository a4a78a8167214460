// The preference sheet "Preference" and its three pages (" Color1 ", " Color2 ", " Misc "),
// which edit the process-wide preference record.
//
// A page loads its controls from a record (Exchange with save 0) and writes them back (save
// 1, also repainting the active view). Changes made while a page initialises do not mark it
// modified. "Set Default" loads the default values into every page that has a window; the
// record changes only with OK, and only through the pages that were shown.
#pragma once

#include "platform/ui/propsheet.h"
#include "view/document/preference.h"

namespace tn::view {

class CPrpPagePref : public tn::ui::CPropertyPage {
    Q_OBJECT
public:
    CPrpPagePref(const QString& title, int cx, int cy, std::span<const tn::ui::DlgItem> items);
    // save 0: controls from `record`; save 1: `record` from the controls.
    virtual void Exchange(CPreference& record, int save) = 0;
    // The sheet's apply: the global record takes the page's values.
    bool OnApply() override;
    bool Initializing() const { return initializing_; }

protected:
    bool OnInitDialog() override;
    // Marks the page modified unless it is initialising.
    void Changed();
    // Enables the pickers that depend on check boxes.
    virtual void UpdateDependents() {}
    // The active result view repaints after a save.
    void RepaintActiveView();

private:
    bool initializing_ = true;
};

class CDlgPreferenceColor : public CPrpPagePref {
    Q_OBJECT
public:
    enum : int {
        IDC_BACKGROUND = 1077,
        IDC_GRADIENT = 1090,
        IDC_EDGE = 1081,
        IDC_MESH = 1086,
        IDC_SURFACE = 1098,
        IDC_OPACITY = 1227
    };
    CDlgPreferenceColor();
    void Exchange(CPreference& record, int save) override;
};

class CDlgPreferenceColor2 : public CPrpPagePref {
    Q_OBJECT
public:
    enum : int {
        IDC_AUTO_COLOR = 1267,
        IDC_SECTION_EDGE = 1084,
        IDC_FREESURFACE = 1096,
        IDC_EDGE_WIDTH = 1236,
        IDC_EDGE_SPIN = 1237,
        IDC_SINGLE_COLOR = 1239,
        IDC_SEQUENCE = 1093
    };
    CDlgPreferenceColor2();
    void Exchange(CPreference& record, int save) override;

protected:
    bool OnInitDialog() override;
    void UpdateDependents() override;
};

class CDlgPreferenceMisc : public CPrpPagePref {
    Q_OBJECT
public:
    enum : int { IDC_TEMPLATE = 242, IDC_BROWSE = 1262 };
    CDlgPreferenceMisc();
    void Exchange(CPreference& record, int save) override;
};

// Loads the defaults into a page that has a window.
void ResetPageToDefaults(CPrpPagePref& page);

class CPrpSheetPref : public tn::ui::CPropertySheet {
    Q_OBJECT
public:
    enum : int { ID_SET_DEFAULT = 1152 };
    explicit CPrpSheetPref(QWidget* parent = nullptr);
    ~CPrpSheetPref() override;

    CDlgPreferenceColor m_pageColor;
    CDlgPreferenceColor2 m_pageColor2;
    CDlgPreferenceMisc m_pageMisc;

protected:
    // Every page gets its window; the buttons become "Set Default", "OK", "Cancel".
    bool OnInitDialog() override;
};

} // namespace tn::view

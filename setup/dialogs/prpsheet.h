// The frame of the pre-processor's condition dialogs. Five families reach the model:
//   | family                  | base                              | model written          | modified flag     |
//   | (a) tab pages           | tn::tntabs::CBaseTntabs           | the host's OK (Apply)  | host's OK         |
//   | (b) property pages      | CPrpPageBase in a CPrpSheetBase   | OK or Apply, per page  | OK or Apply       |
//   | (c) modeless dialogs    | tn::ui::Dialog + IModelessDialog  | per dialog             | per write         |
//   | (d) modal conditions    | CBaseDlgEx                        | OK: the working copy   | OK (CBaseDlgEx)   |
//   | (e) plain dialogs       | tn::ui::Dialog                    | per dialog             | per dialog        |
// Every dialog that writes the model sets the document's modified flag, so closing the project
// never drops an edit silently (property sheets and tab dialogs included).
//
// A page keeps its own copies of the values it edits and moves them to and from the model in
// exchange(save). Its window loads them once (exchange(false), then the controls); while it
// loads, control changes do not mark it modified. When the sheet applies (OK or Apply) the
// page takes its controls' values (the dialog data exchange, which may refuse and keep the
// sheet open) and then exchange(true).
//
// The sheet's buttons are "OK" (string 59862), "Cancel" (59864) and, for a sheet made with
// Apply, "Apply" (59863, command 12321), disabled until a page is marked modified.
#pragma once

#include "platform/ui/propsheet.h"

class CPrepData;
class CTQGeomDoc;

namespace tn::setup {

// The Qt-free project document of the main frame's active child (the program's
// GetActiveGeomDoc, seen from below the shell) and its set-up data; null when no document is
// active (or the program installed no look-up, as in tests of a lone dialog).
// The pages look the model up on every exchange, so a project closed meanwhile is never
// written through a stale pointer.
CTQGeomDoc* GetActiveModelDoc();
CPrepData* GetActivePrepData();
// The program's look-up of the active document (null: none).
void SetActiveModelDocLookup(CTQGeomDoc* (*lookup)());

class CPrpPageBase : public tn::ui::CPropertyPage {
    Q_OBJECT
public:
    CPrpPageBase(const QString& title, int cx, int cy, std::span<const tn::ui::DlgItem> items);

    // Load (false): the model into the page's copies; save (true): the copies into the model.
    // 1, or 0 when a saving page refuses its values (it has shown why; the sheet stays open).
    virtual int exchange(bool save);
    // exchange(false), then the copies into the controls of a page with a window.
    void refresh();
    bool OnApply() override;
    // A change the user made: the page is modified unless it is still loading.
    void MarkModified();
    // A combo's new selection: modified only when it differs from the stored index.
    void MarkModifiedIfChanged(int selected, int stored) {
        if (selected != stored) MarkModified();
    }
    bool IsLoading() const { return loading_; }

protected:
    // Derived pages fill their lists first, then call this: exchange(false), the controls,
    // the loading flag cleared.
    bool OnInitDialog() override;

private:
    bool loading_ = true;
};

// The condition sheets write the model: an applying OK or Apply marks the document modified
// (the main frame's active one, or `document`).
class CPrpSheetBase : public tn::ui::CPropertySheet {
    Q_OBJECT
public:
    CPrpSheetBase(const QString& caption, bool withApply, QWidget* parent = nullptr,
                  tn::ui::CDocument* document = nullptr);

protected:
    bool OnInitDialog() override;

private:
    bool withApply_;
};

// The modal condition dialogs (family (d)). A dialog's own OnOK reads and validates its
// controls and writes its working copy, then calls EndOK; the base OnOK reads the controls
// (a refused value keeps the dialog open) and ends with EndOK.
class CBaseDlgEx : public tn::ui::Dialog {
    Q_OBJECT
public:
    using Dialog::Dialog;
    // The document EndOK marks; null: the main frame's active document.
    void SetDocument(tn::ui::CDocument* document) { document_ = document; }

protected:
    void OnOK() override;
    // Marks the document modified and ends the dialog with IDOK.
    void EndOK();
    // Marks the document modified (a dialog's own Apply that wrote the model).
    void MarkDocumentModified();

private:
    QPointer<tn::ui::CDocument> document_;
};

// "%g" of a float (list cells, read-only fields).
QString FormatG(float value);

} // namespace tn::setup

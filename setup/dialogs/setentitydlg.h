// CSetEntityDialog: the modeless "Set Entity" dialog (129). It lists the active project's
// entities, mirrors the list's selection into the process-wide entity selection (and so the
// view's highlight), and writes name, type, part, drawing mode, colour, transparency and
// visibility into every selected entity at once. An exclusive member of the modeless family
// that also observes the entity selection (its update does nothing: the Parts that change the
// pool or the selection call updateList(false) instead).
//
// Controls:
//   | id   | control                       | member / role                                  |
//   | 1096 | list, multiple selection      | one row per entity (item data: the entity)     |
//   | 1034 | edit                          | name, at most 256 characters                   |
//   | 1036 | drop list                     | type: 0 "Choose Type", 1..6 the entity types   |
//   | 1134 | drop list                     | part of a CAST entity: "CAVITY" .. "FILTER"    |
//   | 1075 | check box "Visible"           | visible                                        |
//   | 1032 | drop list                     | drawing mode, "Edge All" .. "Vertex Only"      |
//   | 1037 | colour picker                 | the entity colour                              |
//   | 1045 | slider 0..100                 | transparency, written while dragged            |
//   | 1048 | number edit                   | transparency 0..100 (moves the slider only)    |
//   | 1041 | "Delete"                      | deletes the selected entities (59603 on a mesh)|
//   | 1051 | default "Apply", hidden       | Enter writes the selection                     |
//   | 1074 | "Apply All", hidden           | never shown                                    |
//   | 1    | "OK"                          | writes and closes                              |
//   | 2    | "Cancel"                      | takes back what the dialog wrote, and closes   |
// Keys: Escape is consumed (the dialog stays); Delete outside the name box deletes. Cancel
// (the button) restores name, type, part, colour, transparency, visibility and drawing mode
// of every entity still in the pool, and their order, as they were when the dialog opened (a
// deletion stays: the question asked for it).
#pragma once

#include "platform/tnbase/subject.h"
#include "setup/dialogs/modeless.h"

#include <cstdint>
#include <string>
#include <vector>

class CEntity;
class CTnSliderCtrl;
class CNumEdit;
namespace tn::ui {
class ListCtrl;
class CColorPicker;
} // namespace tn::ui

namespace tn::setup {

class CSetEntityDialog : public CModelessDialog, public tnbase::IObserver {
    Q_OBJECT
public:
    enum : int {
        IDD = 129,
        kList = 1096,
        kName = 1034,
        kType = 1036,
        kPart = 1134,
        kVisible = 1075,
        kDrawMode = 1032,
        kColor = 1037,
        kSlider = 1045,
        kTransparency = 1048,
        kDelete = 1041,
        kApply = 1051,
        kApplyAll = 1074,
    };
    // The slider's message while dragged and when released.
    static constexpr unsigned kSliderMessage = 107;

    CSetEntityDialog();
    ~CSetEntityDialog() override;

    using QWidget::update;
    int update(tnbase::ISubject* subject) override;
    void Refresh() override { updateList(false); }

    // Texts only: the selected rows' name and type texts from their entities. Otherwise the
    // list is rebuilt from the active project's pool (all controls disabled without one).
    void updateList(bool textsOnly);
    // Enables or disables the editing controls; disabling resets the members first.
    void updateControls(bool enable);
    // Selected rows -> controls (the last selected entity's values) and the selection.
    void readSelection();
    // Controls -> every selected entity.
    void writeSelection();
    int apply() override;
    void OnCancel() override;

    tn::ui::ListCtrl* list();
    // The entities of the selected rows, in list order.
    std::vector<CEntity*> selectedEntities();

    int drawMode = -1;
    QString name;
    int type = -1;
    int transparency = 100;
    int visible = 0;
    int part = -1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    bool preTranslateKey(QWidget* target, QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the entities were when the dialog opened (Cancel puts it back).
    struct Kept {
        CEntity* entity;
        std::string name;
        int32_t type, part, displayMode, visible;
        uint32_t color;
        float opacity;
    };
    std::vector<Kept> kept_;
    void keepEntities();
    void loadFrom(const CEntity& e);
    void enableByVisible();
    void onListChanged();
    void onTypeChosen();
    // The part check, the part's colour and the write; false when the part was refused.
    bool onPartChosen();
    void onDelete();
    void onSlider(int position);
    CTnSliderCtrl* slider();
    tn::ui::CColorPicker* picker();

    bool busy_ = false; // the list is being filled: its selection notifications are silent
    // The project the rows were filled from (compared only: it may be gone).
    const CTQGeomDoc* listedProject_ = nullptr;
};

} // namespace tn::setup

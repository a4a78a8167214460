// The "Centrifugal Casting" sheet's pages over the centrifugal condition (CCentrifugal), and
// the entity pick lists.
//
// CCentrifugalCastingDlg "General" (dialog 370): 1990 "Enable", 1580 axis origin and 1066
// axis vector ("x,y,z"), 1574 speed kind "Constant" (item data -1), "Variable(Angle)" (4),
// "Variable(Time)" (0), "Variable(Fill)" (1); 1405 the constant speed (r.p.m.), 1477
// "Setting..." the speed table, 1136 "Select Entity..." the rotating entities. The page keeps
// copies of the table and the entity list; OK and Apply write them. A zero axis is refused
// (61665).
//
// CCentrifugalCastingAdvDlg "Advanced" (dialog 404): 1990 "Gate On Rotation Axis", 2092 the
// gate's centre "x,y,z" and 2093 its radius, enabled only off the axis.
//
// Pick lists (list 1614 of check boxes, 1861 "Select &All"), on a vector the opener hands in:
//   CCentrifugalEntityDlg 382 "Rotating Entity"   every model entity, by its stamp
//   CCGCoreEntityDlg      403 "Core Entity"       every type but CAST and CHANNEL, by id
//   CCGVentEntityDlg      400 "Attatched Entity"  ATTACHED entities, by id
#pragma once

#include "setup/dialogs/prpsheet.h"
#include "setup/model/values/polydata.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEntity;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

class CEntityPickDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    enum { IDC_LIST = 1614, IDC_ALL = 1861 };
    tn::ui::ListCtrl* list();

    std::vector<int32_t>* values = nullptr; // the opener's vector, rewritten on OK
    int selectAll = 0;

protected:
    CEntityPickDlg(const QString& caption, const char* text, bool followRows, QWidget* parent);
    virtual bool accepts(const CEntity& e) const = 0;
    virtual int32_t valueOf(const CEntity& e) const = 0;
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void onAll();
    void followRows();
    bool followRows_;
    bool busy_ = false;
    QString text_;
};

class CCentrifugalEntityDlg : public CEntityPickDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 382;
    explicit CCentrifugalEntityDlg(QWidget* parent = nullptr);

protected:
    bool accepts(const CEntity&) const override { return true; }
    int32_t valueOf(const CEntity& e) const override;
};

class CCGCoreEntityDlg : public CEntityPickDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 403;
    explicit CCGCoreEntityDlg(QWidget* parent = nullptr);

protected:
    bool accepts(const CEntity& e) const override;
    int32_t valueOf(const CEntity& e) const override;
};

class CCGVentEntityDlg : public CEntityPickDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 400;
    explicit CCGVentEntityDlg(QWidget* parent = nullptr);

protected:
    bool accepts(const CEntity& e) const override;
    int32_t valueOf(const CEntity& e) const override;
};

class CCentrifugalCastingDlg : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 370;
    enum {
        IDC_ENABLE = 1990,
        IDC_ORIGIN = 1580,
        IDC_AXIS = 1066,
        IDC_KIND = 1574,
        IDC_SPEED = 1405,
        IDC_SETTING = 1477,
        IDC_ENTITIES = 1136
    };
    static constexpr int kRotationSpeed = 21;

    CCentrifugalCastingDlg();
    int exchange(bool save) override;
    bool OnApply() override;
    void onSetting();
    void onEntities();

    int enable = 0;
    float origin[3] = {0, 0, 0};
    float axis[3] = {0, 0, 0};
    int kind = -1;
    float speed = 0.0f;
    CPolyData table;               // copy of the speed table
    std::vector<int32_t> entities; // copy of the rotating entities

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void onEnable(bool mark);
    void onKind(bool mark);
};

class CCentrifugalCastingAdvDlg : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 404;
    enum { IDC_ON_AXIS = 1990, IDC_CENTER = 2092, IDC_RADIUS = 2093 };

    CCentrifugalCastingAdvDlg();
    int exchange(bool save) override;
    bool OnApply() override;

    int onAxis = 1;
    float center[3] = {0, 0, 0};
    float radius = 10.0f;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void enableControls();
};

std::unique_ptr<CPrpSheetBase> MakeCentrifugalSheet(QWidget* parent = nullptr);

} // namespace tn::setup

// The die-event dialogs of cyclic casting, one per event kind, and the two functions the
// cyclic-casting dialog opens them through.
//
//   | kind | dialog                 | id  | caption       | time refused   |
//   | 1    | CCycEvtDisassembleDlg  | 302 | "Disassemble" | below 0        |
//   | 2    | CCycEvtDieOpenDlg      | 295 | "Die-Open"    | below 0        |
//   | 3    | CCycEvtEjectDlg        | 299 | "Remove"      | below 0        |
//   | 4    | CCycEvtSprayDlg        | 296 | "Spraying"    | below 0        |
//   | 6    | CCycEvtDieCloseDlg     | 301 | "Die Close"   | 0 or below     |
//   | 7    | CCycEvtBlowDlg         | 298 | "Air-Blowing" | below 0        |
//   | 8    | CCycEvtLeadTimeDlg     | 300 | "Lead Time"   | below 0        |
// Kinds 0 (No Event) and 5 (Air Cooling) have none.
//
// Every dialog works on the cyclic model and the pools of one set-up (the active project's
// when opened through EditCycleEvent / AddCycleEvent). OK writes the event (a new one is
// made with the model's next id, appended and the events sorted) and marks the document
// modified; Cancel changes nothing: the Die Close dialog's "Reset Temperature" choice and the
// Spraying dialog's surface choice are held by the dialog until its OK.
//
// Entity dialogs (1, 2, 3, 6): a check list of the pool's entities of the kind's types; an
// entity that another event of the same kind already targets is not offered, so no entity is
// the target of two events of one kind. OK refuses a bad time, then an empty choice.
#pragma once

#include "setup/dialogs/prpsheet.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CCycEvt;
class CCycle;
class CPrepData;
class CPrepEntity;

namespace tn::ui {
class Dialog;
class ListCtrl;
} // namespace tn::ui

namespace tn::setup {

// Runs the dialog of the event's kind on the event: the dialog's result (1 OK, 2 Cancel); 2,
// showing nothing, for no event, no active project or a kind without a dialog. Die Open
// presets the dialog with the model's solidControl and writes it back after OK.
int EditCycleEvent(CCycEvt* event, QWidget* parent = nullptr);
// Runs the dialog of `kind` for a new event: its result; 2 for a kind without a dialog.
int AddCycleEvent(int kind, QWidget* parent = nullptr);

// Modal runs of the event dialogs and their pickers (tests answer them); DoModal when empty.
struct CycleEventDialogHooks {
    std::function<int(tn::ui::Dialog&)> runModal;
};
CycleEventDialogHooks& CycleEventDialogs();

// Message texts shared with the tests.
extern const char* const kCycSprayStartPositive;
extern const char* const kCycSprayTimePositive;
extern const char* const kCycSprayFluxPositive;
extern const char* const kCycSprayHtcPositive;

// The four entity dialogs share this frame; the derived classes give the kind's table row.
class CCycEvtEntityDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    enum { IDC_LIST = 1879, IDC_ALL = 1861 };
    struct Kind {
        int32_t kind;
        int timeId;
        bool refuseZero;            // 0 is refused too (Die Close)
        std::vector<int32_t> types; // entity types listed
        const char* timeMessage;
        const char* emptyMessage;
    };
    tn::ui::ListCtrl* list() { return list_; }
    int timeId() const { return kind_.timeId; }

protected:
    // `event` null: a new event of the kind is made on OK.
    CCycEvtEntityDlg(const Kind& kind, const QString& caption, int cx, int cy,
                     std::span<const tn::ui::DlgItem> items, CPrepData& prep, CCycEvt* event,
                     QWidget* parent);
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
    // After the event is written, before the dialog ends (Die Close commits its reset choice).
    virtual void onWritten() {}

    CPrepData& prep_;
    CCycEvt* event_;

private:
    Kind kind_;
    tn::ui::ListCtrl* list_;
    std::vector<CPrepEntity*> rows_;
    float time_ = 0;
};

class CCycEvtDisassembleDlg : public CCycEvtEntityDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 302;
    enum { IDC_TIME = 1890 };
    CCycEvtDisassembleDlg(CPrepData& prep, CCycEvt* event, QWidget* parent = nullptr);
};

class CCycEvtDieOpenDlg : public CCycEvtEntityDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 295;
    enum { IDC_TIME = 1880, IDC_FORCE = 1847, IDC_PERCENT = 1052 };
    CCycEvtDieOpenDlg(CPrepData& prep, CCycEvt* event, QWidget* parent = nullptr);
    // The model's solidControl as the dialog shows and returns it (the opener copies it in
    // and, after OK, back).
    int forceOpen = 0;
    float forcePercent = 95.0f;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

class CCycEvtEjectDlg : public CCycEvtEntityDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 299;
    enum { IDC_TIME = 1887 };
    CCycEvtEjectDlg(CPrepData& prep, CCycEvt* event, QWidget* parent = nullptr);
};

class CCycEvtDieCloseDlg : public CCycEvtEntityDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 301;
    enum { IDC_TIME = 1888, IDC_RESET_TEMP = 1091 };
    CCycEvtDieCloseDlg(CPrepData& prep, CCycEvt* event, QWidget* parent = nullptr);
    // "Reset Temperature": the reset-temperature picker over every Remove event's targets.
    void onResetTemperature();
    // The reset choice per Remove event awaiting OK.
    const std::map<const CCycEvt*, std::vector<int32_t>>& pendingResets() const { return pending_; }

protected:
    void onWritten() override;

private:
    std::map<const CCycEvt*, std::vector<int32_t>> pending_;
};

class CCycEvtSprayDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 296;
    enum {
        IDC_START = 1882,
        IDC_DURATION = 1883,
        IDC_MODEL = 1584,
        IDC_MEDIUM = 1881,
        IDC_TEMPERATURE = 1662,
        IDC_TEMPERATURE_UNIT = 1691,
        IDC_FLUX = 1870,
        IDC_FLUX_UNIT = 1910,
        IDC_HTC = 1886,
        IDC_AUTO = 1990,
        IDC_BROWSE = 1008,
        // Our own numbers for the labels that come and go with the model choice.
        IDC_MEDIUM_LABEL = 3101,
        IDC_FLUX_LABEL = 3102,
        IDC_HTC_LABEL = 3103,
        IDC_HTC_UNIT = 3104,
    };
    static constexpr int32_t kWaterId = 26;
    CCycEvtSprayDlg(CPrepData& prep, CCycEvt* event, QWidget* parent = nullptr);
    // "Browse Surface": the surface picker over the dialog's own target list.
    void onBrowse();
    const std::vector<int32_t>& targets() const { return targets_; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void showModel();
    CPrepData& prep_;
    CCycEvt* event_;
    float start_ = 0, duration_ = 0, temperature_ = 0, flux_ = 0, htc_ = 0;
    int model_ = 0, auto_ = 0;
    std::vector<int32_t> targets_;
};

class CCycEvtBlowDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 298;
    enum {
        IDC_START = 1885,
        IDC_DURATION = 1884,
        IDC_HTC = 1886,
        IDC_HTC_UNIT = 1700,
        IDC_TEMPERATURE = 1662,
        IDC_TEMPERATURE_UNIT = 1891,
    };
    CCycEvtBlowDlg(CPrepData& prep, CCycEvt* event, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    CPrepData& prep_;
    CCycEvt* event_;
    float start_ = 0, duration_ = 0, htc_ = 0, temperature_ = 0;
};

class CCycEvtLeadTimeDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 300;
    enum { IDC_DURATION = 1658 };
    CCycEvtLeadTimeDlg(CPrepData& prep, CCycEvt* event, QWidget* parent = nullptr);

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    CPrepData& prep_;
    CCycEvt* event_;
    float duration_ = 0;
};

} // namespace tn::setup

// "FEM Volume Mapping" (215): the wizard that carries the shown result field onto a
// finite-element model through a FEM module: module, model file, import, entities, position,
// mapping, output file, export. One page at a time in the frame 1184; no way back; step 0
// ends it with the finished or failure texts.
//
// A module that works on its own thread reports by the progress and finished messages, which
// reach the wizard as calls on the user-interface thread (the module waits for each). While
// such a module works, Cancel and closing wait for its finished message, so it is never
// released in the middle of a job.
#pragma once

#include "platform/ui/dialog.h"
#include "view/analysis/fem/femtrans.h"
#include "view/results/gridarrays.h"

#include <QWidget>

#include <array>
#include <atomic>
#include <string>
#include <vector>

class CTQPluginItem;
class CTQPluginMgr;
class QProgressBar;
class QListWidget;

namespace tn::view {

// The banner at the top of every page: our 500 x 70 picture at the left, the step's title in
// bold, a grey line at the bottom.
class CFVWizTitleCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CFVWizTitleCtrl(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

class CFVWizPage : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDC_TITLE = 1185 };
    CFVWizPage(int resource, std::span<const tn::ui::DlgItem> items);
    // save 1: controls to data; 0: data to controls.
    virtual int UpdatePage(int save);
    virtual int CanLeave() { return 1; }
    virtual void OnShowPage() {}
    void SetTitle(const QString& text) { title_->SetText(text); }
    QString Title() const { return title_->Text(); }
    int m_bShown = 0;
    const int m_nResource;

protected:
    bool OnInitDialog() override;
    // Enter and Escape inside a page are the wizard's.
    void OnOK() override;
    void OnCancel() override;
    QFont pageFont_;
    CFVWizTitleCtrl* title_;
};

class CFVWizPageModule : public CFVWizPage {
    Q_OBJECT
public:
    enum : int { IDD = 217, IDC_MODULE = 1012, IDC_DESCRIPTION = 1187, IDC_GROUP = 1301, IDC_NODE = 1040, IDC_ELEMENT = 1057 };
    explicit CFVWizPageModule(CTQPluginMgr* plugins);
    void OnSelChangeModule();
    CTQPluginItem* m_pItem = nullptr;
    int m_nMappingMode = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    CTQPluginMgr* plugins_;
};

class CFVWizPageFile : public CFVWizPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 221,
        IDC_LABEL0 = 1245,
        IDC_EDIT0 = 1240,
        IDC_BROWSE0 = 1250,
        IDC_LIST = 1255,
        IDC_FRAME = 1234,
        IDC_ADD = 235,
        IDC_DEL = 238,
    };
    CFVWizPageFile();
    int UpdatePage(int save) override;
    void OnShowPage() override;
    void SetSelection(const QString& text);
    // The non-empty parts of `text` between "|" separators.
    static void SplitText(const QString& text, QStringList& list);
    void OnBrowse(int button);
    void OnAdd();
    void OnDel();
    // The rows a sequence shows (at most 5 label and pattern pairs).
    int SequenceRows() const;

    QString m_strMode = "[SINGLE]";
    QString m_strModeData;
    int m_bOpen = 1;
    QString m_strSelection;

private:
    std::vector<std::pair<QString, QString>> Pairs() const;
};

class CFVWizPageEntity : public CFVWizPage {
    Q_OBJECT
public:
    enum : int { IDD = 219, IDC_LIST = 1200 };
    CFVWizPageEntity();
    int UpdatePage(int save) override;
    QListWidget* List() const { return list_; }
    std::vector<uint8_t> m_flags; // by entity number, count + 1 entries
    int m_nEntityCount = 0;

protected:
    bool OnInitDialog() override;

private:
    QListWidget* list_;
};

class CFVWizPageTrans : public CFVWizPage {
    Q_OBJECT
public:
    enum : int { IDD = 220, IDC_SCALE = 1188, IDC_OFFSET_X = 1189, IDC_OFFSET_Y = 1190, IDC_OFFSET_Z = 1191, IDC_PREVIEW = 1204 };
    CFVWizPageTrans();
    int UpdatePage(int save) override;
    double m_dOffsetX = 0.0, m_dOffsetZ = 0.0, m_dOffsetY = 0.0, m_dScale = 1000.0;

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

class CFVWizPageProgress : public CFVWizPage {
    Q_OBJECT
public:
    enum : int { IDD = 218, IDC_STATUS = 1187, IDC_PROGRESS = 1186 };
    CFVWizPageProgress();
    void SetStatus(const QString& text);
    QProgressBar* Bar() const { return bar_; }

protected:
    bool OnInitDialog() override;

private:
    QProgressBar* bar_;
};

class CFVWizPageDesc : public CFVWizPage {
    Q_OBJECT
public:
    enum : int { IDD = 222, IDC_DESCRIPTION = 1183, IDC_LINE1 = 1194, IDC_FOOTER = 1201 };
    CFVWizPageDesc();
    int UpdatePage(int save) override;
    void ClearTexts();
    void SetDescription(const QString& text) { m_strDescription = text; }
    void SetFooter(const QString& text) { m_strFooter = text; }
    void SetLine(int n, const QString& text);
    QString m_strFooter, m_strDescription;
    std::array<QString, 6> m_strLines;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

class CFEMTransWiz : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDD = 215, IDC_FRAME = 1184, IDC_NEXT = 12324, IDC_FINISH = 12325 };
    // `plugins`: the program's plug-in manager; `values`: the shown field (not owned);
    // `resultType`: the document's current result type.
    CFEMTransWiz(CTQPluginMgr* plugins, GridArray values, int resultType, QWidget* parent = nullptr);
    ~CFEMTransWiz() override;

    void GoToStep(int step);
    void OnNext();
    void OnFinish();
    // Cancel, Escape and the close box.
    void PressCancel() { OnCancel(); }
    int ShowPage(CFVWizPage* page);
    void SetButtons(bool next, bool cancel, bool finish);

    // The module's messages (also the ids of the owner messages the module's thread sends).
    intptr_t OnProgressMessage(uintptr_t text, intptr_t position);
    intptr_t OnFinishedMessage(uintptr_t failed);

    int Step() const { return step_; }
    CFVWizPage* CurrentPage() const { return current_; }
    CFVWizPageDesc m_pageDesc;
    CFVWizPageEntity m_pageEntity;
    CFVWizPageFile m_pageFile;
    CFVWizPageModule m_pageModule;
    CFVWizPageProgress m_pageProgress;
    CFVWizPageTrans m_pageTrans;
    tn::view::fem::CFemTrans m_femTrans;
    tn::view::fem::CFemModule m_module;
    tn::view::fem::FemModel m_model;
    QString m_strImportSelection, m_strExportSelection;
    int m_bFinished = 0;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Fail(const char* banner, const char* description);
    void StartFileStep(int step, bool import);
    void RunModuleJob(int step, bool import);
    void EndModuleJob(int step, bool import, bool ok);
    void Release();

    struct Target : FemMessageTarget {
        CFEMTransWiz* wizard;
    } target_{};
    CTQPluginMgr* plugins_;
    GridArray values_;
    int resultType_;
    int step_ = 0;
    CFVWizPage* current_ = nullptr;
    std::vector<uint8_t> flags_;
    int entityCount_ = 0;
    bool asyncRunning_ = false; // a module job on the module's thread, not yet finished
    bool cancelPending_ = false;
};

} // namespace tn::view

namespace tn::view {
class CMainFrame;
// "Export to FEM Data" (32870): the wizard over the active document's shown field (the value
// array of a progress result, the final result's own array), or "Please load a result first.".
void RunFemExport(CMainFrame& frame);
} // namespace tn::view

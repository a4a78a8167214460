// tngrid's main window: the menu bar, the toolbars Main, View (its direction button a split
// button with the Viewport menu), Select and Layer (the layer edit box 1012 and spin 1013),
// the status bar, the panes Entity (32809) and Properties (32810), full-screen mode (32805)
// and the layout, kept under "Settings" beside "VersionUI" so that another version of the
// program starts with the built-in one. The one document's one view fills the window.
//
//   | command     | id    | effect                                                      |
//   |-------------|-------|-------------------------------------------------------------|
//   | Entity, Properties | 32809, 32810 | shows a closed pane, closes an open one (checked when open); disabled in full screen |
//   | Fullscreen  | 32805 | hides the toolbars and panes (the menu bar stays), or brings them back |
//   | Language    | 32820 | the language chooser                                        |
// A click of the layer spin moves the section by the preferences' step; a number typed into
// the layer box (Enter) goes to that section.
#pragma once

#include "grid/app/gridframe.h"
#include "platform/ui/mdiframe.h"

#include <QPointer>

class QLineEdit;
class CTnSpinButtonCtrl;

namespace tn {
class SettingsStore;
class CMLInterface;
} // namespace tn

namespace tn::grid {

class CMEView;

class CMainFrame : public tn::ui::CMDIFrameWnd, public IGridFrame {
    Q_OBJECT
public:
    explicit CMainFrame(tn::SettingsStore* settings);
    ~CMainFrame() override;

    // Builds bars, panes and the layout; false when a step fails.
    bool LoadFrame();
    CMEView* ActiveMEView() const;
    bool FullScreen() const { return fullScreen_; }

    // IGridFrame
    CBDEntityBar* EntityBar() override;
    CBDEntityPropertyBar* PropertyBar() override;
    void SetLayerText(const QString& text) override;
    QString GetLayerText() const override;
    void EnableLayerBox(bool enable) override;
    void SetLayerRange(int count) override;
    bool SetPaintMaterial(int32_t number) override;
    void RedrawViews() override;

    tn::CMLInterface* languageChooser = nullptr;
    // Asked before the window closes: false keeps it open (a modified mesh the user will not
    // leave).
    std::function<bool()> canClose;

protected:
    QWidget* OnCreatePaneWindow(int id) override;
    QWidget* OnCreateControl(int toolbarId, int id) override;
    QMenu* OnCreateSplitMenu(int toolbarId, int id) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void DefineCommands();
    void ToggleFullScreen();

    tn::SettingsStore* settings_;
    QPointer<CBDEntityBar> entityBar_;
    QPointer<CBDEntityPropertyBar> propertyBar_;
    QPointer<QLineEdit> layerEdit_;
    QPointer<CTnSpinButtonCtrl> layerSpin_;
    bool fullScreen_ = false;
};

} // namespace tn::grid

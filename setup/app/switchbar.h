// CSwitchBar: the docking pane "Modules" (59434), an outlook bar (id 59431) of five folders
// whose items are the commands of the project menu: folder 0 "Mesh Generation" from the
// "&Mesh" pop-up (position 2), folders 1 to 4 from the four sub-pop-ups of "&Simulation"
// (position 3). An item's text is the menu text without "&" and "." (and, in folder 0, three
// characters from the first "("); its data is the command id. A click sends the command to
// the main window while a project is active, else does nothing.
#pragma once

#include <QWidget>

#include <functional>

class QMenu;

namespace tn::ui {
class COutBarCtrl;
}

namespace tn::setup {

class CSwitchBar : public QWidget {
    Q_OBJECT
public:
    enum : int { IDC_OUTBAR = 59431 };
    explicit CSwitchBar(QWidget* parent = nullptr);

    // The project menu's pop-ups (by position) the folders are filled from.
    std::function<QMenu*(int position)> documentPopup;
    // Sends a command to the main window; false while no project is active.
    std::function<bool(int id)> sendCommand;

    void FillMeshFolder();
    void FillSimulationFolders();
    tn::ui::COutBarCtrl* OutBar() const { return outBar_; }
    // What a click on item `index` of `folder` does.
    void OnItemClicked(int folder, int index);

    // The menu text as the bar shows it.
    static QString CleanText(QString text, bool dropParenthesis);

private:
    tn::ui::COutBarCtrl* outBar_;
};

} // namespace tn::setup

#include "grid/app/uiscript.h"

#include "common/controls/spinctrl.h"
#include "grid/app/entitybar.h"
#include "grid/app/global.h"
#include "grid/app/mainframe.h"
#include "grid/app/medoc.h"
#include "grid/app/meview.h"
#include "grid/app/resource.h"
#include "grid/core/sectionscene.h"
#include "platform/ui/imagefile.h"
#include "platform/ui/printpreview.h"
#include "platform/ui/propgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QAction>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QTreeWidget>
#include <QWheelEvent>

#include <sstream>

namespace tn::grid {

namespace {

CMainFrame* Frame() {
    return dynamic_cast<CMainFrame*>(IGridFrame::Instance());
}

CMEView* View() {
    return Frame() ? Frame()->ActiveMEView() : nullptr;
}

void Mouse(CMEView* view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held, mods);
    QCoreApplication::sendEvent(view, &e);
}

Qt::KeyboardModifiers Modifiers(std::istringstream& args) {
    std::string word;
    Qt::KeyboardModifiers m = Qt::NoModifier;
    while (args >> word) {
        if (word == "shift") m |= Qt::ShiftModifier;
        if (word == "ctrl") m |= Qt::ControlModifier;
    }
    return m;
}

} // namespace

bool GridScript::ChooseColor(QWidget*, uint32_t& color) {
    if (colours_.empty()) return false;
    color = colours_.front();
    colours_.pop_front();
    return true;
}

bool GridScript::RunView(std::istringstream& args) {
    CMEView* view = View();
    if (!view) return false;
    std::string what;
    args >> what;
    const auto cell = [&](int32_t& h, int32_t& v) { return bool(args >> h >> v); };
    int32_t h = 0, v = 0;
    if (what == "click" && cell(h, v)) {
        const Qt::KeyboardModifiers mods = Modifiers(args);
        const QPoint at = view->CellCentre(h, v);
        Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
        Mouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, mods);
    } else if (what == "drag" && cell(h, v)) {
        int32_t h1 = 0, v1 = 0;
        args >> h1 >> v1;
        const QPoint a = view->CellCentre(h, v), b = view->CellCentre(h1, v1);
        Mouse(view, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::NoModifier);
        Mouse(view, QEvent::MouseMove, (a + b) / 2, Qt::LeftButton, Qt::NoModifier);
        Mouse(view, QEvent::MouseMove, b, Qt::LeftButton, Qt::NoModifier);
        Mouse(view, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoModifier);
    } else if (what == "polygon") {
        // As a user enters one: the left press at the first cell, a drag to each further cell
        // released there, and the right press at the last, which closes the polygon.
        std::vector<QPoint> points;
        while (cell(h, v))
            points.push_back(view->CellCentre(h, v));
        for (size_t i = 0; i < points.size(); ++i) {
            const QPoint at = points[i];
            if (i == 0) {
                Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
                continue;
            }
            QMouseEvent move(QEvent::MouseMove, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &move);
            if (i + 1 < points.size())
                Mouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoModifier);
            else
                Mouse(view, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::NoModifier);
        }
    } else if (what == "at") {
        int x = 0, y = 0;
        std::string kind;
        args >> x >> y >> kind;
        const Qt::KeyboardModifiers mods = Modifiers(args);
        const QPoint at(x, y);
        if (kind == "press") Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
        if (kind == "move") {
            QMouseEvent e(QEvent::MouseMove, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::LeftButton, mods);
            QCoreApplication::sendEvent(view, &e);
        }
        if (kind == "hover") {
            QMouseEvent e(QEvent::MouseMove, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton, mods);
            QCoreApplication::sendEvent(view, &e);
        }
        if (kind == "release") Mouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, mods);
        if (kind == "rpress") Mouse(view, QEvent::MouseButtonPress, at, Qt::RightButton, mods);
        if (kind == "rrelease") Mouse(view, QEvent::MouseButtonRelease, at, Qt::RightButton, mods);
        if (kind == "mpress") Mouse(view, QEvent::MouseButtonPress, at, Qt::MiddleButton, mods);
        if (kind == "mrelease") Mouse(view, QEvent::MouseButtonRelease, at, Qt::MiddleButton, mods);
    } else if (what == "key") {
        std::string name;
        args >> name;
        const Qt::KeyboardModifiers mods = Modifiers(args);
        static const std::pair<const char*, int> kKeys[] = {
            {"left", Qt::Key_Left}, {"right", Qt::Key_Right}, {"up", Qt::Key_Up},       {"down", Qt::Key_Down},
            {"space", Qt::Key_Space}, {"escape", Qt::Key_Escape}, {"a", Qt::Key_A}, {"z", Qt::Key_Z}};
        for (const auto& [word, key] : kKeys)
            if (name == word) {
                QKeyEvent e(QEvent::KeyPress, key, mods, name.size() == 1 ? QString::fromStdString(name) : QString());
                QCoreApplication::sendEvent(view, &e);
            }
    } else if (what == "wheel") {
        int delta = 0;
        args >> delta;
        const QPointF at(view->width() / 2.0, view->height() / 2.0);
        QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &e);
    } else if (what == "grab") {
        std::string file;
        std::getline(args >> std::ws, file);
        tn::ui::SaveImageFile(view->Picture(), file, "PNG");
    } else if (what == "size") {
        Log("size " + std::to_string(view->width()) + " " + std::to_string(view->height()));
    } else if (what == "clipboard") {
        // What another program pastes: the clipboard's BMP bytes as they are.
        std::string file;
        std::getline(args >> std::ws, file);
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        const QByteArray bmp = mime ? mime->data("image/bmp") : QByteArray();
        if (bmp.isEmpty() || !tn::ui::SaveBytesFile(bmp, file)) Log("clipboard empty");
    } else if (what == "cellat" && cell(h, v)) {
        const QPoint at = view->CellCentre(h, v);
        Log("cellat " + std::to_string(h) + " " + std::to_string(v) + " " + std::to_string(at.x()) + " " +
            std::to_string(at.y()));
    } else if (what == "state") {
        const C2DStatus& s = view->section;
        CMEDoc* doc = view->GetDocument();
        std::ostringstream out;
        out << "view dir=" << s.direction << " rot=" << view->camera.rotation << " current=" << s.current[0] << ","
            << s.current[1] << "," << s.current[2] << " count=" << s.count[0] << "," << s.count[1] << "," << s.count[2]
            << " selection=" << view->selection.size() << " mode=" << view->selectionMode << " paint=" << view->paintMaterial
            << " undo=" << (s.grid && s.grid->undoAvailable) << " modified=" << (doc && doc->IsModified())
            << " layer=" << Frame()->GetLayerText().toStdString();
        Log(out.str());
    } else if (what == "selection") {
        std::string line = "selection";
        for (const auto& [ch, cv] : view->selection)
            line += " " + std::to_string(ch) + "," + std::to_string(cv);
        Log(line);
    } else if (what == "menu" && cell(h, v)) {
        Log("menu " + view->ContextMenuAt(view->CellCentre(h, v)));
    } else if (what == "status") {
        CMEDoc* doc = view->GetDocument();
        Log("status " + (doc ? BuildStatusText(doc->core, view->section) : std::string()));
    } else {
        Log("unknown command: view " + what);
    }
    return true;
}

bool GridScript::RunModal(std::istringstream& args) {
    // A modal window that is not one of the program's dialogs (the about box): wait for it,
    // then read its controls by their numbered names.
    QWidget* top = QApplication::activeModalWidget();
    if (!top) return false;
    std::string what;
    args >> what;
    if (what == "title") {
        Log("modal title " + top->windowTitle().toStdString());
    } else if (what == "close") {
        QMetaObject::invokeMethod(top, "reject", Qt::QueuedConnection);
    } else if (what == "grab") {
        std::string file;
        std::getline(args >> std::ws, file);
        tn::ui::SaveImageFile(top->grab(), file, "PNG");
    } else {
        auto* label = top->findChild<QLabel*>(QString::fromStdString(what));
        Log("modal " + what + " " + (label ? OneLine(label->text()) : std::string("none")));
    }
    return true;
}

bool GridScript::Run(const std::string& command, const std::string& rest) {
    std::istringstream args(rest);
    // The program's own commands act on the main window; while a dialog is open they wait.
    static const char* const kOwn[] = {"view",  "cell", "entities", "paint",  "tree",   "prop",
                                       "props", "layer", "spin",    "colour", "printer", "preview", "modal"};
    bool own = false;
    for (const char* c : kOwn)
        own = own || command == c;
    if (!own) return WindowScript::Run(command, rest);
    if (command == "colour") {
        colours_.push_back(uint32_t(std::stoul(rest, nullptr, 0)));
        return true;
    }
    if (command == "printer") {
        // The page set-up prints to this PDF file from now on.
        PrintSetup().setOutputFormat(QPrinter::PdfFormat);
        // direct-write: only the name; PaintToPrinter writes the file
        PrintSetup().setOutputFileName(QString::fromStdString(rest));
        return true;
    }
    if (command == "modal") return RunModal(args);
    if (QApplication::activeModalWidget() || !Frame()) return false;
    if (command == "preview") {
        auto* preview = Frame()->findChild<tn::ui::CPrintPreview*>();
        std::string what;
        args >> what;
        if (!preview) {
            Log("no preview");
        } else if (what == "pages") {
            Log("preview pages=" + std::to_string(preview->PageCount()) + " current=" + std::to_string(preview->CurrentPage()));
        } else if (what == "print") {
            preview->Action(tn::ui::CPrintPreview::kPrint)->trigger();
        } else if (what == "close") {
            preview->Action(tn::ui::CPrintPreview::kClose)->trigger();
        }
        return true;
    }
    CMEDoc* doc = CMEDoc::Active();
    if (command == "view") return RunView(args);
    if (command == "cell") {
        int32_t i = 0, j = 0, k = 0;
        args >> i >> j >> k;
        const COrtho* g = doc ? doc->core.grid.get() : nullptr;
        const bool inside = g && i >= 0 && j >= 0 && k >= 0 && i < g->n[0] && j < g->n[1] && k < g->n[2];
        Log("cell " + std::to_string(i) + " " + std::to_string(j) + " " + std::to_string(k) + " " +
            (inside ? std::to_string(g->Cell(i, j, k)) : std::string("none")));
        return true;
    }
    if (command == "entities") {
        for (const MeshEntityRecord& e : doc->core.entities) {
            char colour[16];
            std::snprintf(colour, sizeof colour, "0x%06X", e.colour);
            Log("entity " + std::to_string(e.number) + " " + e.name + " colour=" + colour + " visible=" +
                std::to_string(e.visible) + " locked=" + std::to_string(e.locked));
        }
        return true;
    }
    CBDEntityBar* bar = Frame()->EntityBar();
    CBDEntityPropertyBar* props = Frame()->PropertyBar();
    int number = 0;
    if (command == "paint" && bar && args >> number) {
        if (!bar->ChoosePaint(number)) Log("no paint entity " + std::to_string(number));
    } else if (command == "tree" && bar && args >> number) {
        QTreeWidget* tree = bar->Tree();
        QTreeWidgetItem* root = tree->topLevelItemCount() ? tree->topLevelItem(0) : nullptr;
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->data(0, Qt::UserRole + 1).toInt() == number) tree->setCurrentItem(root->child(i));
    } else if (command == "prop" && props && args >> number) {
        std::string value;
        std::getline(args >> std::ws, value);
        if (tn::ui::CPropertyGridItem* item = props->Item(number))
            props->Grid()->EditValue(item, QString::fromStdString(value));
        else
            Log("no property " + std::to_string(number));
    } else if (command == "props" && props) {
        for (int id = ID_PROP_ID; id <= ID_PROP_LOCK; ++id)
            if (tn::ui::CPropertyGridItem* item = props->Item(id))
                Log("prop " + std::to_string(id) + " " + item->GetCaption().toStdString() + " " + item->GetValue().toStdString());
    } else if (command == "layer") {
        auto* edit = Frame()->findChild<QLineEdit*>(QString::number(IDC_LAYER_EDIT));
        if (edit) {
            edit->setText(QString::fromStdString(rest));
            emit edit->editingFinished();
        }
    } else if (command == "spin" && args >> number) {
        if (auto* spin = Frame()->findChild<CTnSpinButtonCtrl*>(QString::number(IDC_LAYER_SPIN))) spin->Step(number);
    }
    return true;
}

} // namespace tn::grid

/*
 * Lets the user put together a list of slide pages and turns that list into a report. The dialog
 * edits a CReportDoc: row i of the picture list stands for page i of the document, and current_
 * points to the page shown in the grid and the preview. A change in the grid is read back into
 * that page, may renew its titles, and then the rows are built again. OK hands the document to
 * BuildOverviewReport, which works on a copy: it drops refused pages, records missing videos,
 * leaves out pages with unreadable states and passes the rest to RunReportSlides.
 */
#include "view/app/reportdlg.h"

#include "platform/base/fileio.h"
#include "platform/base/pathhelp.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/propgrid.h"
#include "view/analysis/report/statereport.h"
#include "view/app/layoutdlg.h"
#include "view/app/postapp.h"
#include "view/app/postdoc.h"
#include "view/document/rowmoves.h"
#include "view/document/state.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QComboBox>
#include <QIcon>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tn::view {

using namespace tn::ui;
namespace fs = std::filesystem;

namespace {

// Size in pixels of one layout picture. It is also the icon size of the list, so the pictures are
// shown there unscaled.
constexpr int kPicW = 72, kPicH = 54;
// Marks the see-through pixels by exact value. LayoutPicture drops each pixel of this colour, so
// nothing in DrawLayout may be painted in pure red.
const QRgb kTransparent = qRgb(255, 0, 0);

// Position and size follow the text of each entry, inside the 358 by 192 area given to the
// constructor. The three Custom entries only reserve a place and an id; the constructor supplies
// their widgets through UseControl.
const DlgItem kReportItems[] = {
    {Ctl::DefButton, IDOK, "OK", 286, 4, 67, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 286, 21, 67, 14},
    {Ctl::Custom, CReportDialog::IDC_GRID, "PropertyTree", 113, 4, 168, 106},
    {Ctl::Custom, CReportDialog::IDC_PREVIEW, "Image Preview", 4, 4, 105, 106},
    {Ctl::Custom, CReportDialog::IDC_LIST, "", 4, 114, 349, 74},
    {Ctl::Button, CReportDialog::IDC_ADD, "Add...", 286, 96, 67, 14},
    {Ctl::Button, CReportDialog::IDC_DELETE, "Delete", 286, 79, 67, 14},
    {Ctl::Button, CReportDialog::IDC_SAVE, "Save...", 286, 42, 67, 14},
    {Ctl::Button, CReportDialog::IDC_LOAD, "Load...", 286, 59, 67, 14},
};

// One slide drawn small: a white page with a blue title bar; the media boxes as the layout
// places them. Outside the page is the transparent red.
void DrawLayout(QPainter& p, int type) {
    const QColor page(255, 255, 255), bar(31, 73, 125), box(140, 170, 210), text(90, 90, 90),
        table(200, 200, 200);
    p.fillRect(QRect(0, 0, kPicW, kPicH), QColor(kTransparent));
    // Leaves a see-through margin of 3 pixels left and right (72 - 3 - 66) and 4 above and below
    // (54 - 4 - 46).
    const QRect sheet(3, 4, 66, 46);
    p.fillRect(sheet, page);
    p.setPen(QColor(60, 60, 60));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // it is shrunk by 1 to keep the frame on the sheet.
    p.drawRect(sheet.adjusted(0, 0, -1, -1));
    // Stands for text: n bars, 2 pixels high and step apart, with every second one 8 pixels
    // shorter. A width of 50 gives 50, 42, 50 and so on.
    auto lines = [&](int x, int y, int w, int n, int step) {
        for (int i = 0; i < n; ++i)
            p.fillRect(QRect(x, y + i * step, w - (i % 2) * 8, 2), text);
    };
    // The cases follow the layout type numbers 0 to 6. Another number leaves the blank sheet.
    switch (type) {
    case 0: // title
        p.fillRect(QRect(10, 18, 52, 7), bar);
        p.fillRect(QRect(18, 30, 36, 3), text);
        break;
    case 1: // information table
        p.fillRect(QRect(4, 5, 64, 6), bar);
        // Two columns at x = 8 and 37, five rows from y = 15 to 43. The last row ends at 48, still
        // on the sheet, which ends at 50.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 2; ++c)
                p.fillRect(QRect(8 + c * 29, 15 + r * 7, 27, 5), table);
        break;
    case 2: // contents
        p.fillRect(QRect(4, 5, 64, 6), bar);
        lines(10, 16, 50, 6, 5);
        break;
    case 3: // standard: two media side by side
        p.fillRect(QRect(4, 5, 64, 6), bar);
        p.fillRect(QRect(7, 16, 28, 28), box);
        p.fillRect(QRect(37, 16, 28, 28), box);
        break;
    case 4: // media left, text right
        p.fillRect(QRect(4, 5, 64, 6), bar);
        p.fillRect(QRect(7, 16, 34, 28), box);
        lines(45, 18, 20, 5, 5);
        break;
    case 5: // text left, media right
        p.fillRect(QRect(4, 5, 64, 6), bar);
        lines(7, 18, 20, 5, 5);
        p.fillRect(QRect(31, 16, 34, 28), box);
        break;
    case 6: // one medium over the page
        p.fillRect(QRect(4, 5, 64, 6), bar);
        p.fillRect(QRect(12, 15, 48, 31), box);
        break;
    default:
        break;
    }
}

// The result ends in a slash, so callers append a file name directly: "/p/week.arf" gives "/p/".
// An empty path stays empty, which Inside takes as no folder at all.
std::string FolderWithSlash(const std::string& path) {
    if (path.empty()) return {};
    std::string f = fs::path(path).parent_path().generic_string();
    if (f.empty() || f.back() != '/') f += '/';
    return f;
}

// Whether `path` lies inside `folder` (both absolute, after normalising).
bool Inside(const std::string& path, const std::string& folder) {
    // Without a folder nothing counts as inside, so PathsOutside then judges by the other folder
    // alone.
    if (folder.empty()) return false;
    // Resolves links and ".." as far as the path exists and only tidies the remainder, so the file
    // itself need not be there yet.
    const std::string p = fs::weakly_canonical(fs::path(path)).generic_string();
    std::string f = fs::weakly_canonical(fs::path(folder)).generic_string();
    // The closing slash makes the prefix test stop at a whole folder name. Without it, "/a/rep"
    // would also take in "/a/report/x".
    if (!f.empty() && f.back() != '/') f += '/';
    return p.compare(0, f.size(), f) == 0;
}

// The states of one page that take part in a report: (path, a media page). Whether a media
// page shows its video or its image is the slide's choice; both need the video made.
std::vector<std::pair<std::string, bool>> PageStates(const CLayoutPage& page) {
    // Gives at most two entries, first page before second. An item that the layout does not use,
    // or that has no path yet, is skipped, so a page without states gives an empty list.
    std::vector<std::pair<std::string, bool>> out;
    if (page.InMask(page.m_page1) && !page.m_page1.m_text.empty())
        out.emplace_back(page.m_page1.m_text, page.InMask(page.m_media1));
    if (page.InMask(page.m_page2) && !page.m_page2.m_text.empty())
        out.emplace_back(page.m_page2.m_text, page.InMask(page.m_media2));
    return out;
}

// False has two meanings: the video exists, or the state could not be read. Callers that must tell
// them apart pass readable.
bool NeedsVideo(const std::string& statePath, bool* readable = nullptr) {
    CState state;
    state.Init();
    const bool ok = state.LoadFile(statePath) == 1;
    if (readable) *readable = ok;
    if (!ok) return false;
    // 2 asks for the video; RefreshPreview asks for the picture with 1.
    const std::string video = state.GetMediaPath(2);
    std::error_code ec;
    // With the error code, a failed lookup does not throw but counts as not existing, so the video
    // is made.
    return video.empty() || !fs::exists(video, ec);
}

} // namespace

// ---- layout pictures -------------------------------------------------------------------------

QImage LayoutPictureStrip() {
    // Seven pictures side by side, 504 by 54 pixels; the picture of type t begins at x = t * 72.
    QImage strip(7 * kPicW, kPicH, QImage::Format_RGB32);
    strip.fill(kTransparent);
    QPainter p(&strip);
    for (int t = 0; t < 7; ++t) {
        // Each picture is drawn from its own origin. Without save and restore the shifts would add
        // up from one turn to the next.
        p.save();
        p.translate(t * kPicW, 0);
        DrawLayout(p, t);
        p.restore();
    }
    return strip;
}

// Cuts one picture out of the strip and turns the key colour into real transparency.
QImage LayoutPicture(int type) {
    QImage out(kPicW, kPicH, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    // A type outside 0 to 6 gives a fully transparent picture rather than a read beyond the strip.
    if (type < 0 || type > 6) return out;
    // Built at the first valid request and kept, since the list asks for a picture for each row it
    // inserts or updates.
    static const QImage strip = LayoutPictureStrip();
    for (int y = 0; y < kPicH; ++y)
        for (int x = 0; x < kPicW; ++x) {
            const QRgb c = strip.pixel(type * kPicW + x, y);
            if (qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 0) continue;
            // Forces full alpha, so a copied pixel is opaque in the ARGB result.
            out.setPixel(x, y, c | 0xff000000u);
        }
    return out;
}

// ---- the overview report ------------------------------------------------------------------------

std::vector<std::string> CollectMissingVideos(const CReportDoc& doc) {
    // Collected in page order. States that do not load are left out, because NeedsVideo returns
    // false for them.
    std::vector<std::string> out;
    for (int i = 0; i < doc.GetCount(); ++i)
        for (const auto& [path, video] : PageStates(*doc.GetPage(i)))
            if (video && NeedsVideo(path)) out.push_back(path);
    return out;
}

// Fills the titles from the states the page names and returns true only if a text really changed.
// It does nothing when the layout has no auto-title switch or the switch is off. The page must
// already hold its new type and paths.
bool ApplyAutoTitle(CLayoutPage& page) {
    if (!page.InMask(page.m_autoTitle) || page.m_autoTitle.m_int == 0) return false;
    const bool table = page.GetLayoutType() == 1;
    const std::string infoName = CLayoutPage::GetInfoPageTypeName(page.m_infoPage.m_int);
    bool changed = false;
    // Writes only to titles that the layout uses, and only when the text differs, so a second call
    // with the same states returns false.
    auto set = [&](CLayoutItem& item, const std::string& text) {
        if (page.InMask(item) && item.m_text != text) item.m_text = text, changed = true;
    };
    // Leaves the caller's texts alone when the path is empty or the state does not load, which is
    // how "none" gets into a title. The title pointer may be null; sub may not.
    auto names = [&](const CLayoutItem& pageItem, std::string* title, std::string* sub) {
        CState state;
        state.Init();
        if (pageItem.m_text.empty() || state.LoadFile(pageItem.m_text) != 1) return;
        if (title) *title = state.m_docState.title;
        *sub = CResultTypeHelper::GetInstance().GetFinalResultName(state.m_resState.resType);
    };
    if (page.InMask(page.m_page1)) {
        std::string title = "none", sub = "none";
        names(page.m_page1, &title, &sub);
        // In the table layout (type 1) the kind of information page replaces the name of the
        // result, while the title still comes from the state.
        if (table) sub = infoName;
        set(page.m_title, title);
        set(page.m_subTitle1, sub);
    }
    if (page.InMask(page.m_page2)) {
        std::string sub = "none";
        // The second page gives only a sub title; the slide's title belongs to the first page.
        names(page.m_page2, nullptr, &sub);
        if (table) sub = infoName;
        set(page.m_subTitle2, sub);
    }
    return changed;
}

// Makes the first free folder among OverviewReport_000 to OverviewReport_999 beside the project
// and returns its path with a closing slash. Empty means that the parent could not be opened, a
// folder could not be made, or all 1000 names are taken.
std::string CreateOverviewFolder(const std::string& projectPath) {
    const std::string base = FolderWithSlash(projectPath);
    const int parent = tn::OpenSaveFolder(base, tn::FileAccess::Shared);
    if (parent < 0) return {};
    for (int n = 0; n < 1000; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, "OverviewReport_%03d", n);
        // A new folder of its own, in the folder walked once: never one planted there.
        if (::mkdirat(parent, name, 0777) == 0) {
            ::close(parent);
            return base + name + "/";
        }
        // Only a name already in use is worth another try. Other errors, such as missing write
        // permission, would come back for the next number too.
        if (errno != EEXIST) break;
    }
    ::close(parent);
    return {};
}

// Keeps the order of the given paths. An empty folder name holds nothing, so with both empty each
// path is returned.
std::vector<std::string> PathsOutside(const std::vector<std::string>& paths, const std::string& reportFolder,
                                      const std::string& projectFolder) {
    std::vector<std::string> out;
    for (const std::string& p : paths)
        if (!Inside(p, reportFolder) && !Inside(p, projectFolder)) out.push_back(p);
    return out;
}

// Mode 0 puts everything into a new folder beside the project and leaves the original state files
// alone; mode 1 records the videos for the states where they are. The given document is not edited
// in either mode, since the work is done on clones. A declined question or a failed step returns
// 0; otherwise the result is that of RunReportSlides. refused is only counted up, so the caller
// sets its starting value.
int BuildOverviewReport(CReportDoc& given, int mode, const std::string& projectPath,
                        const std::string& reportPath, std::string* savedTo, int* refused) {
    // Files from others are kept in their folder: a page whose state breaks that is refused,
    // with a message, and the report goes on with the other pages.
    CReportDoc doc;
    for (int i = 0; i < given.GetCount(); ++i) {
        const CLayoutPage& page = *given.GetPage(i);
        std::string why;
        for (const auto& st : PageStates(page)) {
            // An empty text means that there is no objection. The path is judged first, and the
            // state is loaded only if that passed; its media are judged after that. A state that
            // does not load is not refused here, but its page is dropped further down.
            why = ReportStateRefusal(st.first, reportPath);
            CState state;
            state.Init();
            if (why.empty() && state.LoadFile(st.first) == 1) why = StateMediaRefusal(state, st.first);
            if (!why.empty()) break;
        }
        if (why.empty()) {
            doc.Add(doc.CloneItem(page));
        } else {
            TellUser(why);
            if (refused) ++*refused;
        }
    }
    // Stops before a folder is made or a question asked when no page is left.
    if (doc.GetCount() == 0) return 0;
    std::string folder;
    if (mode == 0) {
        std::error_code ec;
        // The new folder goes beside the project file, so mode 0 needs a project that exists on
        // disk.
        if (projectPath.empty() || !fs::exists(projectPath, ec)) return 0;
        folder = CreateOverviewFolder(projectPath);
        if (folder.empty()) return 0;
    }
    // Taken from the copy, so the number in the question leaves out refused pages.
    const std::vector<std::string> missing = CollectMissingVideos(doc);
    if (!missing.empty()) {
        const QString ask = QString::asprintf("%d Animation(s) will be made.\nProceed?", int(missing.size()));
        if (AfxMessageBox(ask, MB_YESNO | MB_ICONWARNING, IDYES) != IDYES) return 0;
        if (mode == 1) {
            // The videos land beside the pages' own states, which are rewritten: a loaded
            // report may name states anywhere, so those outside its and the project's
            // folders are named first.
            const std::vector<std::string> outside =
                PathsOutside(missing, FolderWithSlash(reportPath), FolderWithSlash(projectPath));
            if (!outside.empty()) {
                QString list;
                for (const std::string& p : outside)
                    list += "\n" + QString::fromStdString(p);
                const QString text =
                    QStringLiteral("The report will write movies and state files outside the "
                                   "report's and the project's folders:%1\n\nProceed?")
                        .arg(list);
                // Here No is the default button, unlike in the question above, so a quick Enter
                // does not write to those other folders.
                if (AfxMessageBox(text, MB_YESNO | MB_ICONWARNING, IDNO) != IDYES) return 0;
            }
            // Stops at the first recording that fails; movies made before it remain.
            for (const std::string& p : missing)
                if (RecordStateVideo(p) != 1) return 0;
        } else {
            // Copies of the states in the new folder take the videos; the pages point to them.
            for (int i = 0; i < doc.GetCount(); ++i) {
                CLayoutPage& page = *doc.GetPage(i);
                for (CLayoutItem* item : {&page.m_page1, &page.m_page2}) {
                    // The media switch must be that of the same half of the page: m_media1 goes
                    // with m_page1 and m_media2 with m_page2.
                    const bool media = page.InMask(item == &page.m_page1 ? page.m_media1 : page.m_media2);
                    if (!page.InMask(*item) || item->m_text.empty() || !media) continue;
                    // A state that already has its video is not copied; the page goes on pointing
                    // to the original.
                    if (!NeedsVideo(item->m_text)) continue;
                    CState state;
                    state.Init();
                    if (state.LoadFile(item->m_text) != 1) continue;
                    // The copy is the state as the open project shows it: applied to the
                    // window and saved with a new snapshot of that view; then it names the
                    // open project, whose movie is recorded next.
                    const std::string copy = CLayoutPage::MakeFreeStateFileName(folder + "x");
                    // The copy must be written before it can be loaded, and its project path
                    // changed and saved before the recording, which is given only the file's name.
                    if (RenderStateAs(item->m_text, copy) != 1 || state.LoadFile(copy) != 1) return 0;
                    // Absolute: the copy sits in another folder than the project named
                    // relatively on a command line.
                    state.m_docState.path = std::filesystem::absolute(projectPath).lexically_normal().string();
                    if (state.SaveFile(copy) != 1) return 0;
                    // From here on the page names the copy, so the saved overview.arf and the
                    // slides use the state that has the new video.
                    item->m_text = copy;
                    if (RecordStateVideo(copy) != 1) return 0;
                }
            }
        }
    }
    // Saved after the loop above, so that the file holds the paths of the copies and not those of
    // the original states.
    if (mode == 0) {
        char name[1024];
        std::snprintf(name, sizeof name, "%soverview.arf", folder.c_str());
        if (doc.SaveFile(name) != 1) return 0;
    }
    // Pages whose states do not read get no slide rather than an empty one.
    CReportDoc run;
    for (int i = 0; i < doc.GetCount(); ++i) {
        const CLayoutPage& page = *doc.GetPage(i);
        // A page stays only if each of its states loads. One without states, such as a contents
        // page, has nothing to fail and stays.
        bool readable = true;
        for (const auto& st : PageStates(page)) {
            bool ok = false;
            // Called only for its second result; whether a video is still missing no longer
            // matters here.
            NeedsVideo(st.first, &ok);
            readable = readable && ok;
        }
        if (readable) run.Add(run.CloneItem(page));
    }
    // The report "/p/week.arf" gives the name "week". In mode 1 a report not yet saved or loaded
    // is called "AutoReport".
    const std::string name = mode == 0 || reportPath.empty()
                                 ? std::string(mode == 0 ? "overview" : "AutoReport")
                                 : fs::path(reportPath).stem().string();
    // Mode 0 writes to the new folder. Mode 1 writes beside the report file or, while there is
    // none, beside the project.
    return RunReportSlides(
        run, mode == 0 ? folder : FolderWithSlash(reportPath.empty() ? projectPath : reportPath), name,
        savedTo);
}

// ---- the preview --------------------------------------------------------------------------------

class CReportPreview : public QWidget {
public:
    using QWidget::QWidget;
    // Loads both pictures now, so painting does not read files. A path whose picture cannot be
    // loaded is still kept and reported by Paths(), but its cell stays white.
    void SetPaths(const QString& first, const QString& second) {
        paths_ = {first, second};
        images_[0] = first.isEmpty() ? QImage() : QImage(first);
        images_[1] = second.isEmpty() ? QImage() : QImage(second);
        update();
    }
    QStringList Paths() const { return paths_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        // Two cells, one above the other, with a 2-pixel border. A height of 200 gives h = 100 and
        // cells of 96 pixels starting at y = 2 and y = 102.
        const int h = height() / 2;
        for (int i = 0; i < 2; ++i) {
            const QRect cell(2, 2 + i * h, width() - 4, h - 4);
            p.fillRect(cell, QColor(255, 255, 255));
            if (images_[i].isNull()) continue;
            const QImage scaled =
                images_[i].scaled(cell.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // Half of the unused width and height goes before the picture, which centres it in its
            // cell.
            p.drawImage(cell.x() + (cell.width() - scaled.width()) / 2,
                        cell.y() + (cell.height() - scaled.height()) / 2, scaled);
        }
    }

private:
    // Starts with two empty strings, so Paths() has two entries even before the first SetPaths.
    QStringList paths_{QString(), QString()};
    QImage images_[2];
};

// ---- the dialog ---------------------------------------------------------------------------------

CReportDialog::CReportDialog(QWidget* parent)
    : Dialog("Auto-Report", 358, 192, kReportItems, parent), doc_(std::make_unique<CReportDoc>()) {
    list_ = new QListWidget;
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(QSize(kPicW, kPicH));
    list_->setFlow(QListView::LeftToRight);
    // Keeps the pages in one line from left to right, in the order of the slides.
    list_->setWrapping(false);
    // The user cannot drag pictures about. Order changes only through MoveSelected, which moves
    // the pages together with the rows.
    list_->setMovement(QListView::Static);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    UseControl(IDC_LIST, list_);
    grid_ = new CPropertyGrid;
    UseControl(IDC_GRID, grid_);
    preview_ = new CReportPreview;
    UseControl(IDC_PREVIEW, preview_);
    // One selected row shows its page; none or several show nothing.
    QObject::connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        UpdateButtons();
        // While the list is being refilled, its rows do not yet match the pages, so a row number
        // must not be used to look one up.
        if (filling_) return;
        const std::vector<bool> selected = SelectedRows();
        int count = 0, row = -1;
        for (int i = 0; i < int(selected.size()); ++i)
            if (selected[std::size_t(i)]) ++count, row = i;
        // The row is checked against the document as well, and null empties the grid and the
        // preview.
        SelectItem(count == 1 && row < doc_->GetCount() ? doc_->GetPage(row) : nullptr);
    });
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = MakeContextMenu();
        menu->exec(list_->viewport()->mapToGlobal(at));
        // The menu has the dialog as parent, so without this each right click would leave one more
        // menu alive until the dialog closes.
        menu->deleteLater();
    });
    // Shows the page that was double-clicked, however many rows are selected.
    QObject::connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int row = list_->row(item);
        if (row >= 0 && row < doc_->GetCount()) SelectItem(doc_->GetPage(row));
    });
    ConnectLayoutRowButtons(*grid_, this);
    QObject::connect(grid_, &CPropertyGrid::valueChanged, this,
                     [this](CPropertyGridItem* item) { OnGridValueChanged(item); });
    for (int id : {int(IDC_ADD), int(IDC_DELETE), int(IDC_SAVE), int(IDC_LOAD)})
        On(Notify::Clicked, id, [this, id] { OnCommandId(id); });
}

CReportDialog::~CReportDialog() {
    // The controls outlive this part of the dialog: their signals must not reach it.
    QObject::disconnect(list_, nullptr, this, nullptr);
    QObject::disconnect(grid_, nullptr, this, nullptr);
}

// The document starts empty, so this mainly brings the buttons into their first state.
bool CReportDialog::OnInitDialog() {
    Reload();
    return true;
}

// One flag for each row, in row order. MoveRows takes this form, and the flags stay usable after
// the list is cleared.
std::vector<bool> CReportDialog::SelectedRows() const {
    std::vector<bool> selected(std::size_t(list_->count()), false);
    for (QListWidgetItem* item : list_->selectedItems())
        selected[std::size_t(list_->row(item))] = true;
    return selected;
}

bool CReportDialog::IsCommandEnabled(int id) const {
    // A range test: the ids for moving must stay between ID_TOP and IDC_DELETE in the header, or
    // the commands would remain disabled.
    if (id >= ID_TOP && id <= IDC_DELETE) return !list_->selectedItems().isEmpty();
    if (id == IDC_SAVE) return list_->count() > 0;
    return id == IDC_ADD || id == IDC_LOAD;
}

void CReportDialog::UpdateButtons() {
    for (int id : {int(IDC_DELETE), int(IDC_SAVE), int(IDC_ADD), int(IDC_LOAD)})
        EnableDlgItem(id, IsCommandEnabled(id));
}

// Builds a new menu each time, so the enabled entries fit the selection at that moment. An entry
// without text stands for a separator.
QMenu* CReportDialog::MakeContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName("_LIST_POPUP_");
    const std::pair<const char*, int> items[] = {{"Top", ID_TOP},       {"Up", ID_UP}, {"Down", ID_DOWN},
                                                 {"Bottom", ID_BOTTOM}, {nullptr, 0},  {"Delete", IDC_DELETE},
                                                 {"Add...", IDC_ADD}};
    for (auto [text, id] : items) {
        if (!text) {
            menu->addSeparator();
            continue;
        }
        // The id = id copy is needed because a lambda in C++17 may not capture a structured
        // binding directly.
        QAction* action = menu->addAction(text, this, [this, id = id] { OnCommandId(id); });
        action->setData(id);
        action->setEnabled(IsCommandEnabled(id));
    }
    return menu;
}

void CReportDialog::OnCommandId(int id) {
    // Buttons and menu entries both arrive here, so the rule is applied again even if a control
    // was left enabled.
    if (!IsCommandEnabled(id)) return;
    switch (id) {
    case ID_TOP:
    case ID_UP:
    case ID_DOWN:
    case ID_BOTTOM:
        MoveSelected(id);
        break;
    case IDC_DELETE:
        OnDelete();
        break;
    case IDC_ADD:
        OnAdd();
        break;
    case IDC_SAVE:
        OnSave();
        break;
    case IDC_LOAD:
        OnLoad();
        break;
    default:
        break;
    }
    UpdateButtons();
}

// Puts the pages into the new order, then builds the list again and restores the selection on the
// moved rows. order[k] is the old row that goes to place k: with pages A, B, C, the order {2, 0,
// 1} gives C, A, B.
void CReportDialog::MoveSelected(int id) {
    const std::vector<bool> selected = SelectedRows();
    const RowMove move = id == ID_TOP    ? RowMove::Top
                         : id == ID_UP   ? RowMove::Up
                         : id == ID_DOWN ? RowMove::Down
                                         : RowMove::Bottom;
    const std::vector<int> order = MoveRows(selected, move);
    // Rows and pages correspond by position; the pages themselves move, so the one shown in
    // the grid stays the same object.
    const int n = std::min(int(order.size()), doc_->GetCount());
    // All the pages are taken out first, so the old row numbers in order remain valid while the
    // pages are put back.
    std::vector<std::unique_ptr<CStore>> taken;
    for (int i = 0; i < n; ++i)
        taken.push_back(doc_->RemoveAt(0));
    // Each page is moved out of taken once, so order must name each old row exactly once; a
    // repeated number would insert a null page.
    for (int k = 0; k < n; ++k)
        doc_->InsertAt(k, std::move(taken[std::size_t(order[std::size_t(k)])]));
    // Without this the clearing and selecting below would reach SelectItem and change the page
    // shown in the grid.
    filling_ = true;
    list_->clear();
    for (int i = 0; i < doc_->GetCount(); ++i)
        InsertListItem(*doc_->GetPage(i));
    // The flags still go by old rows, so they are looked up through order to find the new place of
    // each selected page.
    for (int k = 0; k < n; ++k)
        if (selected[std::size_t(order[std::size_t(k)])]) list_->item(k)->setSelected(true);
    filling_ = false;
}

void CReportDialog::showEvent(QShowEvent* event) {
    Dialog::showEvent(event);
    // The size at the first showing becomes the smallest one allowed. The test for an unset
    // minimum keeps later showings from raising it.
    if (minimumSize().isNull()) setMinimumSize(size());
}

void CReportDialog::resizeEvent(QResizeEvent* event) {
    Dialog::resizeEvent(event);
    const QSize now = event->size();
    // A negative width means that no size has been seen yet. The first event only sets the
    // starting point, since there is nothing to compare it with.
    if (lastSize_.width() < 0) {
        lastSize_ = now;
        return;
    }
    // Works with differences: growing from 700 to 750 moves the buttons 50 to the right and widens
    // the grid and the list by 50. Extra height goes to the list alone.
    const int dx = now.width() - lastSize_.width(), dy = now.height() - lastSize_.height();
    if (dx != 0) {
        for (int id : {int(IDOK), int(IDCANCEL), int(IDC_SAVE), int(IDC_LOAD), int(IDC_ADD), int(IDC_DELETE)})
            if (QWidget* w = GetDlgItem(id)) w->move(w->x() + dx, w->y());
        for (int id : {int(IDC_GRID), int(IDC_LIST)})
            if (QWidget* w = GetDlgItem(id)) w->resize(w->width() + dx, w->height());
    }
    if (dy != 0)
        if (QWidget* w = GetDlgItem(IDC_LIST)) w->resize(w->width(), w->height() + dy);
    lastSize_ = now;
}

QStringList CReportDialog::PreviewPaths() const {
    return preview_->Paths();
}

// Compares addresses, not contents, so two pages with equal settings stay distinct. -1 means that
// the page is not in the document, or has no row.
int CReportDialog::IndexOf(const CLayoutPage* page) const {
    for (int i = 0; i < doc_->GetCount() && i < list_->count(); ++i)
        if (doc_->GetPage(i) == page) return i;
    return -1;
}

bool CReportDialog::InsertListItem(const CLayoutPage& page) {
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(LayoutPicture(page.GetLayoutType()))),
                                     QString::fromStdString(page.GetLayoutTypeName()));
    list_->addItem(item);
    return true;
}

bool CReportDialog::UpdateListItem(int index, const CLayoutPage& page) {
    // item() returns null for a row that does not exist, which becomes the false result.
    QListWidgetItem* item = list_->item(index);
    if (!item) return false;
    item->setText(QString::fromStdString(page.GetLayoutTypeName()));
    item->setIcon(QIcon(QPixmap::fromImage(LayoutPicture(page.GetLayoutType()))));
    return true;
}

// Rebuilds the rows after pages were removed or a file was loaded. It ends with no page shown,
// because the one in the grid may no longer exist.
void CReportDialog::Reload() {
    filling_ = true;
    list_->clear();
    for (int i = 0; i < doc_->GetCount(); ++i)
        InsertListItem(*doc_->GetPage(i));
    filling_ = false;
    SelectItem(nullptr);
    UpdateButtons();
}

// A path stays empty, and its cell blank, if there is no page, the layout does not use the item or
// no state has been chosen.
void CReportDialog::RefreshPreview(const CLayoutPage* page) {
    QString paths[2];
    if (page) {
        const CLayoutItem* items[2] = {&page->m_page1, &page->m_page2};
        for (int i = 0; i < 2; ++i) {
            if (!page->InMask(*items[i]) || items[i]->m_text.empty()) continue;
            CState state;
            state.Init();
            // An unreadable file leaves an empty state: no picture.
            if (state.LoadFile(items[i]->m_text) == 1)
                paths[i] = QString::fromStdString(state.GetMediaPath(1));
        }
    }
    preview_->SetPaths(paths[0], paths[1]);
}

// Rebuilds the grid from the page: the layout type first, then a row for each item that the layout
// uses. ReadPage is the way back and finds the rows by caption, so both must treat an item's value
// alike.
void CReportDialog::ShowPage(CLayoutPage& page) {
    grid_->ResetContent();
    CPropertyGridItem* cat = grid_->AddCategory("Layout Page");
    auto add = [&](const CLayoutItem& item) -> CPropertyGridItem* {
        const QString caption = item.GetCaption(), description = item.GetDescription();
        CPropertyGridItem* row = nullptr;
        switch (item.m_kind) {
        case CLayoutItem::Type:
            // Changed through "Select Layout" behind the row's button.
            row = CreateLayoutButtonItem(caption, QString::fromStdString(page.GetLayoutTypeName()));
            break;
        case CLayoutItem::Page1:
        case CLayoutItem::Page2:
            // A state file, picked through the row's button.
            row = CreatePathItem(caption, QString::fromStdString(item.m_text));
            break;
        case CLayoutItem::InfoPage: {
            row = new CPropertyGridItem(PropKind::DropDown, caption,
                                        QString::fromStdString(CLayoutPage::GetInfoPageTypeName(item.m_int)),
                                        description);
            QStringList names;
            for (int t = 0; t < 15; ++t)
                names << QString::fromStdString(CLayoutPage::GetInfoPageTypeName(t));
            // Some types may share a name. ReadPage then turns that name back into the lowest type
            // number that has it.
            names.removeDuplicates();
            row->SetConstraints(names);
            break;
        }
        case CLayoutItem::AutoTitle:
        case CLayoutItem::Media1:
        case CLayoutItem::Media2:
            // ReadPage compares with this "True"; another text counts as off.
            row = new CPropertyGridItem(PropKind::Check, caption, item.m_int ? "True" : "False", description);
            break;
        default:
            row = new CPropertyGridItem(PropKind::Text, caption, QString::fromStdString(item.m_text),
                                        description);
            break;
        }
        return cat->AddChildItem(row);
    };
    add(page.m_type);
    for (CLayoutItem* item : page.m_items)
        if (page.InMask(*item)) {
            CPropertyGridItem* row = add(*item);
            // Titles made automatically are not typed over.
            if (page.m_autoTitle.m_int && page.InMask(page.m_autoTitle) &&
                (item->m_kind == CLayoutItem::Title || item->m_kind == CLayoutItem::SubTitle1 ||
                 item->m_kind == CLayoutItem::SubTitle2))
                row->SetReadOnly(true);
        }
    cat->setExpanded(true);
}

// Copies the whole grid into the page, not just the changed row. Items without a row keep their
// values.
void CReportDialog::ReadPage(CLayoutPage& page) {
    auto value = [this](const CLayoutItem& item, QString* out) {
        CPropertyGridItem* row = grid_->FindItem(item.GetCaption());
        if (!row) return false;
        *out = row->GetValue();
        return true;
    };
    QString v;
    // The page gets its new type first, but the grid still has the rows of the old type, so the
    // loop below saves what was entered there.
    if (value(page.m_type, &v)) page.SetLayoutType(CLayoutPage::FindLayoutType(v.toStdString()));
    for (CLayoutItem* item : page.m_items) {
        if (!value(*item, &v)) continue;
        switch (item->m_kind) {
        case CLayoutItem::InfoPage:
            // A name that matches none of the 15 leaves the earlier number in place.
            for (int t = 0; t < 15; ++t)
                if (v.toStdString() == CLayoutPage::GetInfoPageTypeName(t)) {
                    item->m_int = t;
                    break;
                }
            break;
        case CLayoutItem::AutoTitle:
        case CLayoutItem::Media1:
        case CLayoutItem::Media2:
            item->m_int = v.compare("True", Qt::CaseInsensitive) == 0 ? 1 : 0;
            break;
        default:
            item->m_text = v.toStdString();
            break;
        }
    }
}

// current_ is only a pointer into doc_, so code that removes pages must clear or replace it. Null
// is allowed and leaves the grid and preview empty.
void CReportDialog::SelectItem(CLayoutPage* page) {
    grid_->ResetContent();
    current_ = page;
    RefreshPreview(page);
    if (page) ShowPage(*page);
}

int CReportDialog::OnGridValueChanged(CPropertyGridItem* item) {
    // Also covers the case of no page being shown: without a place in the list there is nothing to
    // update, and the result is 0.
    const int index = IndexOf(current_);
    if (index < 0 || !item) return 0;
    CLayoutPage& page = *current_;
    ReadPage(page);
    // Copied now, because ShowPage throws away the rows, and item is not used after that.
    const QString caption = item->GetCaption();
    bool refresh = false;
    // The texts compared here must equal what GetCaption returns for the items, or a change would
    // fall through to the plain case at the end.
    if (caption == "Page Layout Type") {
        // Titles are renewed after ReadPage has stored the new values and before ShowPage displays
        // them.
        ApplyAutoTitle(page);
        UpdateListItem(index, page);
        refresh = true;
    } else if (caption == "First Page" || caption == "Second Page") {
        ApplyAutoTitle(page);
        refresh = true;
    } else if (caption == "Auto-Title" || caption == "Information Page Type") {
        // A "Spec. Table" takes its sub title from the information page: a new one is
        // brought in at once, as the auto-title switch does.
        ApplyAutoTitle(page);
    } else {
        // ReadPage has already stored a plain text. Leaving here keeps the existing rows instead
        // of building the grid again.
        return 1;
    }
    // A new type, new states or the auto-title switch change which rows there are.
    ShowPage(page);
    // Only the type and the two states affect the pictures, so other changes avoid loading the
    // state files again.
    if (refresh) RefreshPreview(&page);
    return 1;
}

void CReportDialog::AddPage(int layoutType) {
    CLayoutPage page;
    page.SetLayoutType(layoutType);
    // Row and page are both added at the end, which keeps their positions equal. The document gets
    // a clone, since page ends with this call.
    if (InsertListItem(page)) doc_->Add(doc_->CloneItem(page));
    UpdateButtons();
}

// 7 stands for nothing chosen, one past the last layout, and does not pass the range check at the
// end.
void CReportDialog::OnAdd() {
    int type = 7;
    bool ok = false;
    // If chooseLayout is set, it answers in place of the dialog, and it receives type to fill in.
    if (chooseLayout) {
        ok = chooseLayout(type);
    } else {
        // "Select Layout" with nothing chosen yet.
        CLayoutDialog choose(this);
        choose.m_nLayout = 7;
        ok = choose.DoModal() == IDOK;
        type = choose.m_nLayout;
    }
    if (ok && type >= 0 && type < 7) AddPage(type);
}

void CReportDialog::OnDelete() {
    std::vector<int> rows;
    for (QListWidgetItem* item : list_->selectedItems())
        rows.push_back(list_->row(item));
    if (rows.empty()) return;
    // Removes from the highest row down, so the remaining numbers stay right. For rows 1 and 3,
    // taking out 1 first would turn the old row 3 into row 2.
    std::sort(rows.rbegin(), rows.rend());
    for (int r : rows) {
        // Cleared before the page is removed, so current_ does not go on pointing to it.
        if (doc_->GetPage(r) == current_) current_ = nullptr;
        doc_->RemoveAt(r);
    }
    Reload();
}

void CReportDialog::OnSave() {
    if (doc_->GetCount() == 0) return;
    const QString path = GetSaveFileName(this, "arf", "Auto Report File (*.arf)|*.arf||");
    if (path.isEmpty()) return;
    // The path is kept only after a successful save, since it later decides the name and the
    // folder of the finished report.
    if (doc_->SaveFile(path.toStdString()) == 1) path_ = path.toStdString();
}

void CReportDialog::OnLoad() {
    const QString path = GetOpenFileName(this, "arf", "Auto Report File (*.arf)|*.arf||");
    if (path.isEmpty()) return;
    if (doc_->LoadFile(path.toStdString()) != 1) return;
    path_ = path.toStdString();
    // Needed after each load: it matches the rows to the new pages and resets current_, which
    // still points to a page from before.
    Reload();
}

void CReportDialog::OnOK() {
    const std::string project = theResultProject ? theResultProject->GetPath() : std::string();
    // Mode 1 works with the states where they lie. The dialog closes only on a result of 1, so
    // after a declined question or a failure the page list is still there.
    if (BuildOverviewReport(*doc_, 1, project, path_) == 1) EndDialog(IDOK);
}

void RunReportDialog(QWidget* parent) {
    UpdateAllPostDocuments(MakeHint(kHintStopTimers));
    // Comes before the dialog, because ApplyAutoTitle asks this helper for the result names while
    // pages are edited.
    CResultTypeHelper::GetInstance().Initialize();
    CReportDialog dialog(parent);
    dialog.DoModal();
}

} // namespace tn::view

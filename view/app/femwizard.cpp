#include "view/app/femwizard.h"

#include "platform/tnplugins/pluginmgr.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "view/results/entityset.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QThread>

#include <algorithm>

namespace tn::view {

using namespace tn::ui;
using namespace tn::view::fem;

namespace {

constexpr const char* kFailFooter = "The Process cannot continue, Please push Cancel Button.";
constexpr const char* kCheckModel = "Please check model file or ask to USER SUPPORT.";

QString ModeText(const FemFileSpec& spec, const char* raw) {
    switch (spec.mode) {
    case FemSpecMode::Single: return "[SINGLE]";
    case FemSpecMode::Multiple: return "[MULTIPLE]";
    case FemSpecMode::Sequence: return "[SEQUENCE]";
    case FemSpecMode::Dir: return "[DIR]";
    case FemSpecMode::None: return "[NONE]";
    default: return raw && raw[0] ? QString(QChar(raw[0])) : QString();
    }
}

// Our banner picture: a cast-iron grey band fading to white, a mould line along the bottom.
const QPixmap& BannerPixmap() {
    static const QPixmap pixmap = [] {
        QPixmap p(500, 70);
        QPainter g(&p);
        QLinearGradient fade(0, 0, 500, 0);
        fade.setColorAt(0.0, QColor(70, 90, 120));
        fade.setColorAt(0.45, QColor(190, 200, 215));
        fade.setColorAt(1.0, Qt::white);
        g.fillRect(p.rect(), fade);
        g.setPen(QPen(QColor(230, 120, 40), 3));
        g.drawLine(0, 62, 140, 62);
        return p;
    }();
    return pixmap;
}

} // namespace

// ---- banner -----------------------------------------------------------------------------------

CFVWizTitleCtrl::CFVWizTitleCtrl(QWidget* parent) : QWidget(parent) {}

void CFVWizTitleCtrl::SetText(const QString& text) {
    text_ = text;
    update();
}

void CFVWizTitleCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, Qt::white);
    p.drawPixmap(QRect(0, 0, 500, std::max(0, r.height() - 2)), BannerPixmap());
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QRect(r.left() + 25, r.top() + 10, r.width() - 85, r.height() - 20),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
    p.setPen(QColor(132, 130, 132));
    p.drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
}

// ---- pages ------------------------------------------------------------------------------------

CFVWizPage::CFVWizPage(int resource, std::span<const DlgItem> items)
    : Dialog(QString(), 273, 161, items), m_nResource(resource), title_(new CFVWizTitleCtrl) {
    setWindowFlags(Qt::Widget);
    UseControl(IDC_TITLE, title_);
}

int CFVWizPage::UpdatePage(int) {
    return 1;
}

bool CFVWizPage::OnInitDialog() {
    Dialog::OnInitDialog();
    pageFont_ = font();
    pageFont_.setBold(true);
    pageFont_.setPixelSize(14);
    return true;
}

void CFVWizPage::OnOK() {
    if (auto* wiz = qobject_cast<CFEMTransWiz*>(parentWidget())) wiz->OnNext();
}

void CFVWizPage::OnCancel() {
    if (auto* wiz = qobject_cast<CFEMTransWiz*>(parentWidget())) wiz->PressCancel();
}

namespace {
const DlgItem kModuleItems[] = {
    {Ctl::Custom, CFVWizPage::IDC_TITLE, "", 0, 0, 273, 32},
    {Ctl::Static, IDC_STATIC, "Select Import/Export Module", 14, 42, 245, 10},
    {Ctl::DropList, CFVWizPageModule::IDC_MODULE, "", 14, 54, 245, 80},
    {Ctl::Static, CFVWizPageModule::IDC_DESCRIPTION, "", 14, 72, 245, 40},
    {Ctl::Group, CFVWizPageModule::IDC_GROUP, "Mapping Type", 14, 116, 245, 34},
    {Ctl::Radio, CFVWizPageModule::IDC_NODE, "Mapping to Node", 24, 131, 100, 10, DS_GROUP},
    {Ctl::Radio, CFVWizPageModule::IDC_ELEMENT, "Mapping to Element", 134, 131, 110, 10},
};
} // namespace

CFVWizPageModule::CFVWizPageModule(CTQPluginMgr* plugins) : CFVWizPage(IDD, kModuleItems), plugins_(plugins) {
    On(Notify::SelChange, IDC_MODULE, [this] { OnSelChangeModule(); });
}

bool CFVWizPageModule::OnInitDialog() {
    CFVWizPage::OnInitDialog();
    auto* list = GetDlgItemAs<QComboBox>(IDC_MODULE);
    if (plugins_)
        for (CTQPluginItem* item : plugins_->GetItems(TQPLUGIN_KIND_FEM))
            list->addItem(QString::fromStdString(item->GetName()), QVariant::fromValue<void*>(item));
    list->model()->sort(0);
    if (list->count() > 0) {
        list->setCurrentIndex(0);
        OnSelChangeModule();
    }
    return true;
}

void CFVWizPageModule::OnSelChangeModule() {
    auto* list = GetDlgItemAs<QComboBox>(IDC_MODULE);
    const int sel = list->currentIndex();
    m_pItem = sel < 0 ? nullptr : static_cast<CTQPluginItem*>(list->itemData(sel).value<void*>());
    std::string description;
    if (m_pItem) m_pItem->GetParam("Description", description);
    const bool abaqus = m_pItem && m_pItem->GetName().find("ABAQUS") != std::string::npos;
    for (int id : {int(IDC_GROUP), int(IDC_NODE), int(IDC_ELEMENT)})
        ShowDlgItem(id, abaqus);
    SetDlgItemText(IDC_DESCRIPTION, QString::fromStdString(description));
}

void CFVWizPageModule::DoDataExchange(DataExchange& dx) {
    DDX_Radio(dx, IDC_NODE, m_nMappingMode);
}

namespace {
const DlgItem kFileItems[] = {
    {Ctl::Custom, CFVWizPage::IDC_TITLE, "", 0, 0, 273, 32},
    {Ctl::Static, 1245, "D0", 7, 40, 259, 10, DS_HIDDEN},
    {Ctl::Static, 1246, "D1", 7, 60, 259, 10, DS_HIDDEN},
    {Ctl::Static, 1247, "D2", 7, 80, 259, 10, DS_HIDDEN},
    {Ctl::Static, 1248, "D3", 7, 100, 259, 10, DS_HIDDEN},
    {Ctl::Static, 1249, "D4", 7, 120, 259, 10, DS_HIDDEN},
    {Ctl::Edit, 1240, "", 7, 50, 224, 12, DS_HIDDEN},
    {Ctl::Edit, 1241, "", 7, 70, 224, 12, DS_HIDDEN},
    {Ctl::Edit, 1242, "", 7, 90, 224, 12, DS_HIDDEN},
    {Ctl::Edit, 1243, "", 7, 110, 224, 12, DS_HIDDEN},
    {Ctl::Edit, 1244, "", 7, 130, 224, 12, DS_HIDDEN},
    {Ctl::Button, 1250, "...", 236, 50, 30, 12, DS_HIDDEN},
    {Ctl::Button, 1251, "...", 236, 70, 30, 12, DS_HIDDEN},
    {Ctl::Button, 1252, "...", 236, 90, 30, 12, DS_HIDDEN},
    {Ctl::Button, 1253, "...", 236, 110, 30, 12, DS_HIDDEN},
    {Ctl::Button, 1254, "...", 236, 130, 30, 12, DS_HIDDEN},
    {Ctl::ListBox, CFVWizPageFile::IDC_LIST, "", 7, 56, 259, 98, DS_HIDDEN},
    {Ctl::Static, CFVWizPageFile::IDC_FRAME, "", 7, 38, 259, 118, DS_HIDDEN},
    {Ctl::Button, CFVWizPageFile::IDC_ADD, "ADD", 201, 38, 30, 12, DS_HIDDEN},
    {Ctl::Button, CFVWizPageFile::IDC_DEL, "DEL", 236, 38, 30, 12, DS_HIDDEN},
};
} // namespace

CFVWizPageFile::CFVWizPageFile() : CFVWizPage(IDD, kFileItems) {
    for (int b = 0; b < 5; ++b)
        On(Notify::Clicked, IDC_BROWSE0 + b, [this, b] { OnBrowse(IDC_BROWSE0 + b); });
    On(Notify::Clicked, IDC_ADD, [this] { OnAdd(); });
    On(Notify::Clicked, IDC_DEL, [this] { OnDel(); });
}

void CFVWizPageFile::SplitText(const QString& text, QStringList& list) {
    list.clear();
    // The selection a module hands over is read to its capacity, as the module wrote it.
    for (const QString& part : text.left(FEM_SPEC_CHARS - 1).split('|'))
        if (!part.isEmpty()) list << part;
}

std::vector<std::pair<QString, QString>> CFVWizPageFile::Pairs() const {
    std::vector<std::pair<QString, QString>> out;
    const QStringList parts = m_strModeData.split('|');
    for (int i = 0; i + 1 < parts.size() && out.size() < 5; i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;
        out.emplace_back(parts[i], parts[i + 1]);
    }
    return out;
}

int CFVWizPageFile::SequenceRows() const {
    return int(Pairs().size());
}

void CFVWizPageFile::OnShowPage() {
    for (int n = 0; n < 5; ++n)
        for (int id : {IDC_LABEL0 + n, IDC_EDIT0 + n, IDC_BROWSE0 + n})
            ShowDlgItem(id, false);
    for (int id : {int(IDC_LIST), int(IDC_FRAME), int(IDC_ADD), int(IDC_DEL)})
        ShowDlgItem(id, false);
    const QRect f = GetDlgItem(IDC_FRAME)->geometry();
    const int h = GetDlgItem(IDC_BROWSE0)->height();
    auto place = [&](int id, int x, int y, int w, int hh, const QString* text = nullptr) {
        QWidget* c = GetDlgItem(id);
        c->setGeometry(x, y, w, hh);
        if (text) SetDlgItemText(id, *text);
        c->show();
    };
    if (m_strMode == "[SINGLE]") {
        const int centre = (f.top() + f.bottom()) / 2;
        const QString label = "Select File";
        place(IDC_LABEL0, f.left(), centre - h - 5, f.width(), h, &label);
        place(IDC_EDIT0, f.left(), centre, f.width() - 35, h);
        place(IDC_BROWSE0, f.right() - 30, centre, 30, h);
    } else if (m_strMode == "[MULTIPLE]") {
        const QString label = "Select File(s)";
        place(IDC_LABEL0, f.left(), f.top(), f.width() - 70, h, &label);
        place(IDC_ADD, f.right() - 65, f.top(), 30, h);
        place(IDC_DEL, f.right() - 30, f.top(), 30, h);
        place(IDC_LIST, f.left(), f.top() + h + 5, f.width(), f.height() - h - 5);
    } else if (m_strMode == "[SEQUENCE]") {
        const auto pairs = Pairs();
        const int r = int(pairs.size());
        int y = (f.top() + f.bottom() - r * (2 * h + 15)) / 2;
        for (int n = 0; n < r; ++n) {
            place(IDC_LABEL0 + n, f.left(), y + 5, f.width(), h, &pairs[std::size_t(n)].first);
            y += h + 10;
            place(IDC_EDIT0 + n, f.left(), y, f.width() - 35, h);
            place(IDC_BROWSE0 + n, f.right() - 30, y, 30, h);
            y += h + 5;
        }
    }
    UpdatePage(0);
}

int CFVWizPageFile::UpdatePage(int save) {
    auto* list = GetDlgItemAs<QListWidget>(IDC_LIST);
    const int rows = SequenceRows();
    if (save) {
        if (m_strMode == "[SINGLE]") {
            m_strSelection = GetDlgItemText(IDC_EDIT0);
        } else if (m_strMode == "[MULTIPLE]") {
            m_strSelection.clear();
            for (int i = 0; i < list->count(); ++i)
                if (!list->item(i)->text().isEmpty()) m_strSelection += list->item(i)->text() + "|";
        } else if (m_strMode == "[SEQUENCE]") {
            m_strSelection.clear();
            for (int n = 0; n < rows; ++n) {
                const QString t = GetDlgItemText(IDC_EDIT0 + n);
                m_strSelection += (t.isEmpty() ? QString("[NONE]") : t) + "|";
            }
        }
        return 1;
    }
    QStringList parts;
    SplitText(m_strSelection, parts);
    if (m_strMode == "[SINGLE]") {
        SetDlgItemText(IDC_EDIT0, m_strSelection);
    } else if (m_strMode == "[MULTIPLE]") {
        list->clear();
        list->addItems(parts);
    } else if (m_strMode == "[SEQUENCE]") {
        for (int n = 0; n < rows; ++n) {
            const QString t = n < parts.size() ? parts[n] : QString();
            SetDlgItemText(IDC_EDIT0 + n, t == "[NONE]" ? QString() : t);
        }
    }
    return 1;
}

void CFVWizPageFile::SetSelection(const QString& text) {
    m_strSelection = text;
    UpdatePage(0);
}

void CFVWizPageFile::OnBrowse(int button) {
    const int edit = button - 10;
    FileDialogRequest r;
    r.open = m_bOpen != 0;
    r.fileName = GetDlgItemText(edit);
    r.parent = this;
    if (!r.open) r.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    if (m_strMode == "[SEQUENCE]") {
        const auto pairs = Pairs();
        const std::size_t n = std::size_t(edit - IDC_EDIT0);
        if (n >= pairs.size()) return;
        r.filter = pairs[n].first + "(" + pairs[n].second + ")|" + pairs[n].second + "||";
        r.defaultExtension = pairs[n].second;
    } else {
        r.filter = m_strModeData;
    }
    const QString path = CommonDialogs().GetFileName(r);
    if (path.isEmpty()) return;
    SetDlgItemText(edit, path);
    UpdatePage(1);
}

void CFVWizPageFile::OnAdd() {
    FileDialogRequest r;
    r.open = m_bOpen != 0;
    r.filter = m_strModeData;
    const QStringList fields = m_strModeData.split('|');
    if (fields.size() > 1) r.defaultExtension = fields[1];
    r.parent = this;
    const QString path = CommonDialogs().GetFileName(r);
    if (path.isEmpty()) return;
    GetDlgItemAs<QListWidget>(IDC_LIST)->addItem(path);
    UpdatePage(1);
}

void CFVWizPageFile::OnDel() {
    auto* list = GetDlgItemAs<QListWidget>(IDC_LIST);
    const int row = list->currentRow();
    if (row < 0 || !list->item(row)->isSelected()) return;
    delete list->takeItem(row);
    UpdatePage(1);
}

namespace {
const DlgItem kEntityItems[] = {
    {Ctl::Custom, CFVWizPage::IDC_TITLE, "", 0, 0, 273, 32},
    {Ctl::Static, IDC_STATIC, "Check Matching Entity for FEM Volume Mapping", 14, 40, 245, 10},
    {Ctl::Custom, CFVWizPageEntity::IDC_LIST, "", 14, 52, 245, 102},
};
} // namespace

CFVWizPageEntity::CFVWizPageEntity() : CFVWizPage(IDD, kEntityItems), list_(new QListWidget) {
    UseControl(IDC_LIST, list_);
}

bool CFVWizPageEntity::OnInitDialog() {
    CFVWizPage::OnInitDialog();
    const CResultProject* p = theResultProject;
    m_nEntityCount = p && p->entitySet ? p->entitySet->GetCount() : 0;
    m_flags.assign(std::size_t(m_nEntityCount) + 1, 0);
    list_->clear();
    for (int e = 1; e <= m_nEntityCount; ++e) {
        const CEntity* entity = p->entitySet->Get(e);
        auto* item = new QListWidgetItem(QString::fromStdString(entity ? entity->name : std::string()), list_);
        item->setData(Qt::UserRole, e);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return true;
}

int CFVWizPageEntity::UpdatePage(int save) {
    if (save) std::fill(m_flags.begin(), m_flags.end(), uint8_t(0));
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        const std::size_t e = std::size_t(item->data(Qt::UserRole).toInt());
        if (e >= m_flags.size()) continue;
        if (save)
            m_flags[e] = item->checkState() == Qt::Checked ? 1 : 0;
        else
            item->setCheckState(m_flags[e] ? Qt::Checked : Qt::Unchecked);
    }
    return 1;
}

namespace {
const DlgItem kTransItems[] = {
    {Ctl::Custom, CFVWizPage::IDC_TITLE, "", 0, 0, 273, 32},
    {Ctl::Static, IDC_STATIC, "If the Poaition of Imported FEM Model is different from Current Model,", 10, 38, 255, 10},
    {Ctl::Static, IDC_STATIC, "Please Use Fallowing Adjustment Parameters.", 10, 48, 255, 10},
    {Ctl::Static, IDC_STATIC, "* ( [ FEM Position ] X Scale ) + Offset = [ Current Model Position ]", 10, 62, 255, 10},
    {Ctl::Static, IDC_STATIC, "Scale", 20, 82, 40, 10},
    {Ctl::Edit, CFVWizPageTrans::IDC_SCALE, "", 70, 80, 60, 12},
    {Ctl::Static, IDC_STATIC, "Offset", 20, 112, 40, 10},
    {Ctl::Static, IDC_STATIC, "X", 88, 98, 20, 10},
    {Ctl::Static, IDC_STATIC, "Y", 153, 98, 20, 10},
    {Ctl::Static, IDC_STATIC, "Z", 218, 98, 20, 10},
    {Ctl::Edit, CFVWizPageTrans::IDC_OFFSET_X, "", 70, 110, 60, 12},
    {Ctl::Edit, CFVWizPageTrans::IDC_OFFSET_Y, "", 135, 110, 60, 12},
    {Ctl::Edit, CFVWizPageTrans::IDC_OFFSET_Z, "", 200, 110, 60, 12},
    {Ctl::Button, CFVWizPageTrans::IDC_PREVIEW, "Preview", 200, 136, 60, 14, DS_DISABLED},
};
} // namespace

CFVWizPageTrans::CFVWizPageTrans() : CFVWizPage(IDD, kTransItems) {}

int CFVWizPageTrans::UpdatePage(int save) {
    return UpdateData(save != 0) ? 1 : 0;
}

void CFVWizPageTrans::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_OFFSET_X, m_dOffsetX);
    DDX_Text(dx, IDC_OFFSET_Z, m_dOffsetZ);
    DDX_Text(dx, IDC_OFFSET_Y, m_dOffsetY);
    DDX_Text(dx, IDC_SCALE, m_dScale);
}

namespace {
const DlgItem kProgressItems[] = {
    {Ctl::Custom, CFVWizPage::IDC_TITLE, "", 0, 0, 273, 32},
    {Ctl::Static, CFVWizPageProgress::IDC_STATUS, "Wait...", 14, 70, 245, 10},
    {Ctl::Custom, CFVWizPageProgress::IDC_PROGRESS, "", 14, 84, 245, 12},
};
} // namespace

CFVWizPageProgress::CFVWizPageProgress() : CFVWizPage(IDD, kProgressItems), bar_(new QProgressBar) {
    UseControl(IDC_PROGRESS, bar_);
}

bool CFVWizPageProgress::OnInitDialog() {
    CFVWizPage::OnInitDialog();
    bar_->setRange(0, 100);
    bar_->setValue(0);
    return true;
}

void CFVWizPageProgress::SetStatus(const QString& text) {
    if (GetDlgItem(IDC_STATUS)) SetDlgItemText(IDC_STATUS, text);
}

namespace {
const DlgItem kDescItems[] = {
    {Ctl::Custom, CFVWizPage::IDC_TITLE, "", 0, 0, 273, 32},
    {Ctl::Static, CFVWizPageDesc::IDC_DESCRIPTION, "", 14, 40, 245, 14},
    {Ctl::Static, 1194, "", 24, 60, 235, 10},
    {Ctl::Static, 1195, "", 24, 72, 235, 10},
    {Ctl::Static, 1196, "", 24, 84, 235, 10},
    {Ctl::Static, 1197, "", 24, 96, 235, 10},
    {Ctl::Static, 1198, "", 24, 108, 235, 10},
    {Ctl::Static, 1199, "", 24, 120, 235, 10},
    {Ctl::Static, CFVWizPageDesc::IDC_FOOTER, "", 14, 140, 245, 10},
};
} // namespace

CFVWizPageDesc::CFVWizPageDesc() : CFVWizPage(IDD, kDescItems) {}

bool CFVWizPageDesc::OnInitDialog() {
    CFVWizPage::OnInitDialog();
    GetDlgItem(IDC_DESCRIPTION)->setFont(pageFont_);
    return true;
}

int CFVWizPageDesc::UpdatePage(int save) {
    return UpdateData(save != 0) ? 1 : 0;
}

void CFVWizPageDesc::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_FOOTER, m_strFooter);
    DDX_Text(dx, IDC_DESCRIPTION, m_strDescription);
    for (int n = 0; n < 6; ++n)
        DDX_Text(dx, IDC_LINE1 + n, m_strLines[std::size_t(n)]);
}

void CFVWizPageDesc::ClearTexts() {
    m_strDescription.clear();
    m_strFooter.clear();
    for (QString& l : m_strLines)
        l.clear();
    UpdatePage(0);
}

void CFVWizPageDesc::SetLine(int n, const QString& text) {
    if (n >= 1 && n <= 6) m_strLines[std::size_t(n - 1)] = text;
}

// ---- the wizard -------------------------------------------------------------------------------

namespace {
const DlgItem kWizardItems[] = {
    {Ctl::Static, CFEMTransWiz::IDC_FRAME, "", 0, 0, 274, 162},
    {Ctl::DefButton, CFEMTransWiz::IDC_NEXT, "Next >", 110, 169, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 164, 169, 50, 14},
    {Ctl::Button, CFEMTransWiz::IDC_FINISH, "Finish", 218, 169, 50, 14},
};

} // namespace

CFEMTransWiz::CFEMTransWiz(CTQPluginMgr* plugins, GridArray values, int resultType, QWidget* parent)
    : Dialog("FEM Volume Mapping", 274, 189, kWizardItems, parent),
      m_pageModule(plugins),
      plugins_(plugins),
      values_(values),
      resultType_(resultType) {
    target_.wizard = this;
    target_.send = [](FemMessageTarget* t, uint32_t message, uintptr_t w, intptr_t l) -> intptr_t {
        CFEMTransWiz* wiz = static_cast<Target*>(t)->wizard;
        intptr_t result = 0;
        auto call = [&] {
            if (message == FEM_MSG_PROGRESS) result = wiz->OnProgressMessage(w, l);
            if (message == FEM_MSG_FINISHED) result = wiz->OnFinishedMessage(w);
        };
        // The module's thread waits until the wizard has taken the message, so its text
        // stays valid during the call.
        if (QThread::currentThread() == wiz->thread())
            call();
        else
            QMetaObject::invokeMethod(wiz, call, Qt::BlockingQueuedConnection);
        return result;
    };
    On(Notify::Clicked, IDC_NEXT, [this] { OnNext(); });
    On(Notify::Clicked, IDC_FINISH, [this] { OnFinish(); });
}

CFEMTransWiz::~CFEMTransWiz() {
    Release();
}

void CFEMTransWiz::Release() {
    // A module still working must finish before it is released.
    while (asyncRunning_)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    m_module.Unload();
    m_femTrans.ReleaseResults();
}

bool CFEMTransWiz::OnInitDialog() {
    Dialog::OnInitDialog();
    for (CFVWizPage* page : std::initializer_list<CFVWizPage*>{&m_pageDesc, &m_pageEntity, &m_pageFile, &m_pageModule,
                                                               &m_pageProgress, &m_pageTrans}) {
        page->setParent(this, Qt::Widget);
        page->Create();
        page->hide();
        page->setEnabled(false);
    }
    GoToStep(1);
    return true;
}

int CFEMTransWiz::ShowPage(CFVWizPage* page) {
    if (current_ && current_ != page) {
        if (!current_->CanLeave()) return 0;
        current_->hide();
        current_->m_bShown = 0;
    }
    page->move(GetDlgItem(IDC_FRAME)->geometry().topLeft());
    page->setEnabled(true);
    page->show();
    page->raise();
    page->update();
    page->OnShowPage();
    page->m_bShown = 1;
    current_ = page;
    return 1;
}

void CFEMTransWiz::SetButtons(bool next, bool cancel, bool finish) {
    EnableDlgItem(IDC_NEXT, next);
    EnableDlgItem(IDCANCEL, cancel);
    EnableDlgItem(IDC_FINISH, finish);
}

void CFEMTransWiz::Fail(const char* banner, const char* description) {
    m_pageDesc.SetTitle(banner);
    m_pageDesc.ClearTexts();
    m_pageDesc.SetDescription(description);
    m_pageDesc.SetLine(1, kCheckModel);
    m_pageDesc.SetFooter(kFailFooter);
    GoToStep(0);
}

void CFEMTransWiz::StartFileStep(int step, bool import) {
    const FemPluginParam* p = m_module.Param();
    const char* raw = p ? (import ? p->importSpec : p->exportSpec) : "";
    const FemFileSpec spec = import ? m_module.ImportSpec() : m_module.ExportSpec();
    if (spec.mode == FemSpecMode::None) return GoToStep(step + 1);
    m_pageFile.SetTitle(import ? "Select Importing FEM File" : "Select Exporting FEM File");
    m_pageFile.m_strMode = ModeText(spec, raw);
    m_pageFile.m_strModeData = QString::fromLocal8Bit(spec.data.c_str());
    m_pageFile.m_bOpen = import ? 1 : 0;
    m_pageFile.SetSelection(QString::fromLocal8Bit(m_module.DefaultFileName().c_str()));
    ShowPage(&m_pageFile);
    SetButtons(true, true, false);
    step_ = step;
}

void CFEMTransWiz::RunModuleJob(int step, bool import) {
    FemPluginParam* p = m_module.Param();
    if (!p) return Fail("Error Found", "Import porcedure failure!");
    if (p->IsAsync && p->IsAsync() != 0) {
        m_pageProgress.SetTitle(import ? "Importing Procedure" : "Exporting Procedure");
        m_pageProgress.SetStatus("wait until operation.");
        m_pageProgress.Bar()->setValue(0);
        ShowPage(&m_pageProgress);
        SetButtons(false, false, false);
        step_ = step;
        asyncRunning_ = true;
        (void)(import ? p->Import() : p->Export()); // the finished message decides
        return;
    }
    const int result = import ? p->Import() : p->Export();
    EndModuleJob(step, import, result == 0);
}

void CFEMTransWiz::EndModuleJob(int step, bool import, bool ok) {
    const bool async = asyncRunning_;
    asyncRunning_ = false;
    (void)step;
    if (cancelPending_) {
        cancelPending_ = false;
        m_pageDesc.SetTitle("Canceled");
        m_pageDesc.ClearTexts();
        m_pageDesc.SetDescription("User Canceled");
        m_pageDesc.SetFooter(kFailFooter);
        return GoToStep(0);
    }
    if (import) {
        std::string why;
        // The module's model is outside data: counts and indices are checked before use.
        if (ok && m_module.ReadModel(m_model, &why)) return GoToStep(4);
        return Fail(async ? "Error Founded" : "Error Found", "Import porcedure failure!");
    }
    if (!ok) return Fail("Error Founded", async ? "Export procedure failure!" : "Export porcedure failure!");
    m_bFinished = 1;
    GoToStep(0);
}

void CFEMTransWiz::GoToStep(int step) {
    switch (step) {
    case 1:
        if (!plugins_ || plugins_->GetItems(TQPLUGIN_KIND_FEM).empty()) {
            m_pageDesc.SetTitle("Error Founded");
            m_pageDesc.ClearTexts();
            m_pageDesc.SetDescription("Import/Export Plugins for FEM transformation cannot found!");
            m_pageDesc.SetLine(1, "Check your 'Plugins' folder.");
            m_pageDesc.SetFooter(kFailFooter);
            return GoToStep(0);
        }
        m_pageModule.SetTitle("Select Plugin Module for FEM Transformation");
        ShowPage(&m_pageModule);
        SetButtons(true, true, false);
        step_ = 1;
        return;
    case 2:
        return StartFileStep(2, true);
    case 3:
        return RunModuleJob(3, true);
    case 4:
        m_pageEntity.SetTitle("Entity Matching");
        ShowPage(&m_pageEntity);
        SetButtons(true, true, false);
        m_pageEntity.UpdatePage(1);
        step_ = 4;
        return;
    case 5: {
        float out[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        const CResultProject* p = theResultProject;
        int ok = 0;
        if (p && p->mesh && p->entitySet)
            ok = EstimatePosition(p->mesh->entityEdges, flags_, p->entitySet->GetCount(),
                                  {p->mesh->nx, p->mesh->ny, p->mesh->nz}, m_model.nodes, m_model.nodeCount, out);
        if (!ok && AfxMessageBox("The geomery is inconsistent, Continue?", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
            EndDialog(IDCANCEL);
            return;
        }
        m_pageTrans.m_dScale = out[0];
        m_pageTrans.m_dOffsetX = out[1];
        m_pageTrans.m_dOffsetY = out[2];
        m_pageTrans.m_dOffsetZ = out[3];
        m_pageTrans.UpdatePage(0);
        m_pageTrans.SetTitle("Position Adjustment");
        ShowPage(&m_pageTrans);
        SetButtons(true, true, false);
        m_pageTrans.UpdatePage(1);
        step_ = 5;
        return;
    }
    case 6: {
        m_pageProgress.SetTitle("FDM to FEM Mapping Procedure");
        m_pageProgress.SetStatus("Now Calculating...");
        m_pageProgress.Bar()->setValue(0);
        ShowPage(&m_pageProgress);
        SetButtons(false, false, false);
        step_ = 6;
        QProgressBar* bar = m_pageProgress.Bar();
        const int ok = fem::RunMapping(m_femTrans, m_module, m_model, values_, flags_, m_pageTrans.m_dScale,
                                       m_pageTrans.m_dOffsetX, m_pageTrans.m_dOffsetY, m_pageTrans.m_dOffsetZ,
                                       [bar](int p) {
                                           bar->setValue(p);
                                           bar->repaint();
                                       });
        if (ok) return GoToStep(7);
        return Fail("Error Founded", "Calculation for FDM to FEM Mapping was failed!");
    }
    case 7:
        return StartFileStep(7, false);
    case 8:
        return RunModuleJob(8, false);
    case 0:
    default:
        if (m_bFinished) {
            m_pageDesc.SetTitle("Job Finished");
            m_pageDesc.ClearTexts();
            m_pageDesc.SetDescription("FDM to FEM Transfering was Finished");
            const FemPluginParam* p = m_module.Param();
            const long nodes = p ? long(p->GetNodeCount()) : 0L, elements = p ? long(p->GetElementCount()) : 0L;
            m_pageDesc.SetLine(1, QString::asprintf("Total Number of Node : %ld", nodes));
            m_pageDesc.SetLine(2, QString::asprintf("Total Number of Element : %ld", elements));
            m_pageDesc.SetLine(3, QString::asprintf("Number of Mis-matching element : %ld",
                                                    long(m_femTrans.MismatchedElements())));
            m_pageDesc.SetFooter("The Process finished, Please push Finish Button.");
            ShowPage(&m_pageDesc);
            m_pageDesc.UpdatePage(0);
            SetButtons(false, false, false);
            step_ = 0;
            SetButtons(false, false, true);
            return;
        }
        ShowPage(&m_pageDesc);
        m_pageDesc.UpdatePage(0);
        SetButtons(false, true, false);
        step_ = 0;
        return;
    }
}

void CFEMTransWiz::OnNext() {
    switch (step_) {
    case 1: {
        m_pageModule.UpdateData(true);
        CTQPluginItem* item = m_pageModule.m_pItem;
        if (!item) {
            AfxMessageBox("Please select the available plug-in module.", MB_OK);
            return;
        }
        std::string error;
        if (!m_module.Load(item, &target_, this, resultType_, m_pageModule.m_nMappingMode, &error)) {
            AfxMessageBox("Failed to load the plug-in module.", MB_OK | MB_ICONERROR);
            return;
        }
        return GoToStep(2);
    }
    case 2: {
        m_pageFile.UpdatePage(1);
        m_strImportSelection = m_pageFile.m_strSelection;
        const bool missing = m_pageFile.m_strMode == "[SEQUENCE]"
                                 ? m_strImportSelection.split('|').contains("[NONE]")
                                 : m_strImportSelection.isEmpty();
        if (missing) {
            AfxMessageBox("Please select a file.", MB_OK);
            return;
        }
        if (m_module.Param()->SetImportFile) m_module.Param()->SetImportFile(m_strImportSelection.toLocal8Bit().constData());
        return GoToStep(3);
    }
    case 4:
        m_pageEntity.UpdatePage(1);
        entityCount_ = m_pageEntity.m_nEntityCount;
        flags_ = m_pageEntity.m_flags;
        return GoToStep(5);
    case 5:
        if (!m_pageTrans.UpdatePage(1)) return;
        return GoToStep(6);
    case 7: {
        m_pageFile.UpdatePage(1);
        m_strExportSelection = m_pageFile.m_strSelection;
        if (m_strExportSelection.isEmpty()) {
            AfxMessageBox("Please select a file.", MB_OK);
            return;
        }
        if (m_strExportSelection == m_strImportSelection) {
            AfxMessageBox("The File is same as the imported file\r\nPlease select another file.", MB_OK);
            return;
        }
        if (m_module.Param()->SetExportFile) m_module.Param()->SetExportFile(m_strExportSelection.toLocal8Bit().constData());
        return GoToStep(8);
    }
    default:
        return;
    }
}

void CFEMTransWiz::OnFinish() {
    EndDialog(IDOK);
}

void CFEMTransWiz::OnCancel() {
    if (asyncRunning_) {
        // The module is working: the cancel takes effect when it reports the end.
        cancelPending_ = true;
        m_pageProgress.SetStatus("Canceling...");
        return;
    }
    if (m_bFinished || step_ == 0) {
        EndDialog(IDCANCEL);
        return;
    }
    m_pageDesc.SetTitle("Canceled");
    m_pageDesc.ClearTexts();
    m_pageDesc.SetDescription("User Canceled");
    m_pageDesc.SetFooter(kFailFooter);
    GoToStep(0);
}

void CFEMTransWiz::closeEvent(QCloseEvent* event) {
    if (asyncRunning_) {
        cancelPending_ = true;
        event->ignore();
        return;
    }
    Dialog::closeEvent(event);
}

intptr_t CFEMTransWiz::OnProgressMessage(uintptr_t text, intptr_t position) {
    if (step_ != 3 && step_ != 6 && step_ != 8) return 0;
    m_pageProgress.SetStatus(text ? QString::fromLocal8Bit(reinterpret_cast<const char*>(text)) : QString());
    m_pageProgress.Bar()->setValue(int(std::clamp<intptr_t>(position, 0, 100)));
    return 0;
}

intptr_t CFEMTransWiz::OnFinishedMessage(uintptr_t failed) {
    if (!asyncRunning_ || (step_ != 3 && step_ != 8)) return 0;
    EndModuleJob(step_, step_ == 3, failed == 0);
    return 0;
}

} // namespace tn::view

#include "view/app/mainframe.h"
#include "view/app/postapp.h"
#include "view/app/postdoc.h"
#include "view/app/strings.h"

namespace tn::view {

void RunFemExport(CMainFrame& frame) {
    CTQPostDoc* doc = frame.ActivePostDoc();
    if (!doc) return;
    GridArray field = doc->m_nMainType == MainType::kProgress ? doc->m_pValue : doc->m_pVOF;
    if (!field) {
        AfxMessageBox(LoadString(IDS_LOAD_RESULT_FIRST), MB_OK);
        return;
    }
    CTQPostApp* app = CTQPostApp::Instance();
    CFEMTransWiz wizard(app ? &app->Plugins() : nullptr, field, doc->m_nResultType, &frame);
    wizard.DoModal();
}

} // namespace tn::view

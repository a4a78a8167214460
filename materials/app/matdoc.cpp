#include "materials/app/matdoc.h"

#include "materials/app/namedlgs.h"
#include "materials/app/resource.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/ownermsg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <utility>

namespace tnmat {

CTQDBaseDoc::CTQDBaseDoc() {
    OnCommand(ID_SEARCH, [this] { OnSearchMaterial(); });
}

CTQDBaseDoc::~CTQDBaseDoc() {
    // A window closed by the user deletes the document without OnCloseDocument.
    if (onClose) std::exchange(onClose, nullptr)(this);
    CClipboardForTQDBASE block;
    if (QGuiApplication::instance()) {
        block.ReadBlock(ClipboardBlock());
        if (block.source == this) QGuiApplication::clipboard()->clear();
    }
}

void CTQDBaseDoc::Broadcast(const void* sender, int hint, int value) {
    UpdateAllViews(static_cast<tn::ui::CView*>(const_cast<void*>(sender)), uint32_t(hint),
                   reinterpret_cast<void*>(intptr_t(value)));
}

void CTQDBaseDoc::OnCloseDocument() {
    if (onClose) std::exchange(onClose, nullptr)(this);
    tn::ui::CDocument::OnCloseDocument();
}

void CTQDBaseDoc::OnSearchMaterial() {
    CSearchDlg dlg(tn::ui::MainWindow());
    dlg.place = QString::fromStdString(DatabaseKindText());
    dlg.word = QString::fromStdString(GetSearchText());
    dlg.nameSpecChoice = SearchesCurrentNameSpec() ? 1 : 0;
    dlg.categoryChoice = SearchesCurrentCategory() ? 1 : 0;
    if (dlg.DoModal() != tn::ui::IDOK) return;
    Search(dlg.word.toStdString(), dlg.nameSpecChoice == 1, dlg.categoryChoice == 1);
}

CTQDBaseDoc* ActiveMaterialDocument() {
    auto* frame = qobject_cast<tn::ui::CMDIFrameWnd*>(tn::ui::MainWindow());
    return frame ? dynamic_cast<CTQDBaseDoc*>(frame->GetActiveDocument()) : nullptr;
}

std::vector<CTQDBaseDoc*> OpenMaterialDocuments() {
    std::vector<CTQDBaseDoc*> docs;
    for (CMaterialSession* s : CMaterialSession::OpenSessions())
        if (auto* d = dynamic_cast<CTQDBaseDoc*>(s)) docs.push_back(d);
    return docs;
}

bool PutBlockOnClipboard(const CClipboardForTQDBASE& block) {
    if (!tn::ui::MainWindow() || !QGuiApplication::clipboard()) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    const std::vector<uint8_t> bytes = block.Encode();
    if (bytes.empty()) return false;
    auto* data = new QMimeData;
    data->setData(kClipboardFormatName,
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    clipboard->setMimeData(data);
    return true;
}

bool ClipboardHoldsBlock() {
    const QMimeData* data = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
    return data && data->hasFormat(kClipboardFormatName);
}

std::vector<uint8_t> ClipboardBlock() {
    if (!ClipboardHoldsBlock()) return {};
    const QByteArray b = QGuiApplication::clipboard()->mimeData()->data(kClipboardFormatName);
    return std::vector<uint8_t>(b.begin(), b.end());
}

} // namespace tnmat

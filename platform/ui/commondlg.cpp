#include "platform/ui/commondlg.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace tn::ui {

namespace {

CommonDialogService* g_service = nullptr;

QtCommonDialogService& QtService() {
    static QtCommonDialogService service;
    return service;
}

} // namespace

QString QtFilter(const QString& filter) {
    QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == "*.*") p = "*";
        }
        out << QString("%1 (%2)").arg(parts[i], patterns.join(' '));
    }
    return out.join(";;");
}

QString WithDefaultExtension(const QString& name, const QString& defaultExtension) {
    if (name.isEmpty()) return name;
    QString ext = defaultExtension;
    if (ext.startsWith("*.")) ext = ext.mid(2);
    if (ext.startsWith('.')) ext = ext.mid(1);
    if (ext.isEmpty() || !QFileInfo(name).suffix().isEmpty()) return name;
    return name + "." + ext;
}

QString QtCommonDialogService::GetFileName(const FileDialogRequest& r) {
    QFileDialog dialog(r.parent, QString(), r.fileName, QtFilter(r.filter));
    dialog.setAcceptMode(r.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(r.open && (r.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
    QFileDialog::Options options;
    if (!r.open && !(r.flags & OFN_OVERWRITEPROMPT)) options |= QFileDialog::DontConfirmOverwrite;
    dialog.setOptions(options);
    QString ext = r.defaultExtension;
    if (ext.startsWith("*.")) ext = ext.mid(2);
    if (!ext.isEmpty()) dialog.setDefaultSuffix(ext);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return r.open ? dialog.selectedFiles().front()
                  : WithDefaultExtension(dialog.selectedFiles().front(), ext);
}

QStringList CommonDialogService::GetFileNames(const FileDialogRequest& request) {
    const QString one = GetFileName(request);
    return one.isEmpty() ? QStringList{} : QStringList{one};
}

QStringList QtCommonDialogService::GetFileNames(const FileDialogRequest& r) {
    QFileDialog dialog(r.parent, QString(), r.fileName, QtFilter(r.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

bool QtCommonDialogService::ChooseColor(QWidget* parent, uint32_t& color) {
    QColor initial(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid()) return false;
    color = uint32_t(chosen.red()) | (uint32_t(chosen.green()) << 8) | (uint32_t(chosen.blue()) << 16);
    return true;
}

QString CommonDialogRecorder::GetFileName(const FileDialogRequest& r) {
    fileRequests.push_back(r);
    if (files_.empty()) return {};
    QString path = files_.front().value(0);
    files_.pop_front();
    return r.open ? path : WithDefaultExtension(path, r.defaultExtension);
}

QStringList CommonDialogRecorder::GetFileNames(const FileDialogRequest& r) {
    fileRequests.push_back(r);
    if (files_.empty()) return {};
    QStringList paths = files_.front();
    files_.pop_front();
    paths.removeAll(QString());
    return paths;
}

bool CommonDialogRecorder::ChooseColor(QWidget*, uint32_t& color) {
    colorRequests.push_back(color);
    if (colors_.empty()) return false;
    std::optional<uint32_t> answer = colors_.front();
    colors_.pop_front();
    if (!answer) return false;
    color = *answer & 0xFFFFFF;
    return true;
}

void SetCommonDialogService(CommonDialogService* service) {
    g_service = service;
}

CommonDialogService& CommonDialogs() {
    return g_service ? *g_service : QtService();
}

ScopedCommonDialogService::ScopedCommonDialogService(CommonDialogService* service) : previous_(g_service) {
    g_service = service;
}

ScopedCommonDialogService::~ScopedCommonDialogService() {
    g_service = previous_;
}

QString GetOpenFileName(QWidget* parent, const QString& defaultExtension, const QString& filter,
                        unsigned flags) {
    FileDialogRequest r;
    r.open = true;
    r.parent = parent;
    r.defaultExtension = defaultExtension;
    r.filter = filter;
    r.flags = flags;
    return CommonDialogs().GetFileName(r);
}

QString GetSaveFileName(QWidget* parent, const QString& defaultExtension, const QString& filter,
                        unsigned flags, const QString& fileName) {
    FileDialogRequest r;
    r.open = false;
    r.parent = parent;
    r.defaultExtension = defaultExtension;
    r.filter = filter;
    r.flags = flags;
    r.fileName = fileName;
    return CommonDialogs().GetFileName(r);
}

QStringList GetOpenFileNames(QWidget* parent, const QString& defaultExtension, const QString& filter,
                             unsigned flags) {
    FileDialogRequest r;
    r.open = true;
    r.parent = parent;
    r.defaultExtension = defaultExtension;
    r.filter = filter;
    r.flags = flags;
    return CommonDialogs().GetFileNames(r);
}

bool ChooseColorDialog(QWidget* parent, uint32_t& color) {
    return CommonDialogs().ChooseColor(parent, color);
}

} // namespace tn::ui

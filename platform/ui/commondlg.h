// The common dialogs (file open and save, colour) through one replaceable service, as the
// message boxes are: a program with a user gets the Qt dialogs; tests install a recorder
// that answers from a script and keeps every request.
//
// Filters are given in the original form "Text(*.a, *.b)|*.a;*.b|All Files(*.*)|*.*||";
// "*.*" means every file. A save dialog appends the default extension ("*.sta" or "sta")
// to a name given without one.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace tn::ui {

enum : unsigned {
    OFN_READONLY = 0x1,
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_ALLOWMULTISELECT = 0x200,
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
};

struct FileDialogRequest {
    bool open = true;
    QString defaultExtension;
    QString fileName; // the name offered first
    unsigned flags = 0;
    QString filter;
    QWidget* parent = nullptr;
};

// The Qt form of an original filter ("Text (*.a *.b);;All Files(*.*) (*)").
QString QtFilter(const QString& filter);
// `name` with the default extension added when it has none.
QString WithDefaultExtension(const QString& name, const QString& defaultExtension);

class CommonDialogService {
public:
    virtual ~CommonDialogService() = default;
    // The chosen path, or an empty text for Cancel.
    virtual QString GetFileName(const FileDialogRequest& request) = 0;
    // The chosen existing files of an open dialog with several selectable (empty for Cancel);
    // a service without its own multiple choice offers one file.
    virtual QStringList GetFileNames(const FileDialogRequest& request);
    // True with `color` (0x00BBGGRR) set for OK; `color` comes in as the current colour.
    virtual bool ChooseColor(QWidget* parent, uint32_t& color) = 0;
};

class QtCommonDialogService : public CommonDialogService {
public:
    QString GetFileName(const FileDialogRequest& request) override;
    QStringList GetFileNames(const FileDialogRequest& request) override;
    bool ChooseColor(QWidget* parent, uint32_t& color) override;
};

// Answers in order; when the script runs out, Cancel.
class CommonDialogRecorder : public CommonDialogService {
public:
    void ScriptFile(const QString& path) { files_.push_back({path}); }
    // One answer of several files (for GetFileNames; GetFileName takes the first).
    void ScriptFiles(const QStringList& paths) { files_.push_back(paths); }
    void ScriptColor(std::optional<uint32_t> color) { colors_.push_back(color); }
    QString GetFileName(const FileDialogRequest& request) override;
    QStringList GetFileNames(const FileDialogRequest& request) override;
    bool ChooseColor(QWidget* parent, uint32_t& color) override;

    std::vector<FileDialogRequest> fileRequests;
    std::vector<uint32_t> colorRequests; // the colours the dialog was opened with

private:
    std::deque<QStringList> files_;
    std::deque<std::optional<uint32_t>> colors_;
};

void SetCommonDialogService(CommonDialogService* service);
CommonDialogService& CommonDialogs();

class ScopedCommonDialogService {
public:
    explicit ScopedCommonDialogService(CommonDialogService* service);
    ~ScopedCommonDialogService();
    ScopedCommonDialogService(const ScopedCommonDialogService&) = delete;
    ScopedCommonDialogService& operator=(const ScopedCommonDialogService&) = delete;

private:
    CommonDialogService* previous_;
};

// Shortcuts through the installed service.
QString GetOpenFileName(QWidget* parent, const QString& defaultExtension, const QString& filter,
                        unsigned flags = OFN_HIDEREADONLY);
QString GetSaveFileName(QWidget* parent, const QString& defaultExtension, const QString& filter,
                        unsigned flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        const QString& fileName = {});
// An open dialog where several files may be chosen.
QStringList GetOpenFileNames(QWidget* parent, const QString& defaultExtension, const QString& filter,
                             unsigned flags = OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT);
bool ChooseColorDialog(QWidget* parent, uint32_t& color);

} // namespace tn::ui

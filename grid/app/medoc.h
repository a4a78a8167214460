// CMEDoc: tngrid's one document, reused for every file (a single-document program): the
// Qt-free file side (grid/core/meshdoc.h) under the framework's document, with the file
// commands and the document's own:
//
//   | command            | id    | enabled when                                      |
//   |--------------------|-------|---------------------------------------------------|
//   | Save, Save As      | 57603, 57604 | a grid is loaded (there is nothing else to save) |
//   | Convert to newer   | 51472 | the file is plain and has a path                  |
//   | Convert to older   | 51473 | the file is compressed and has a path             |
//   | Unlock All         | 32802 | some entity is locked                             |
//   | Preference         | 32784 | always                                            |
// The encoding of a save is the file's own (compressed or plain, whatever the name) until a
// conversion changes it. A mesh that cannot be read leaves the document as it was, with a
// message naming the file and what is wrong.
#pragma once

#include "grid/core/meshdoc.h"
#include "platform/ui/document.h"

#include <functional>
#include <string>

namespace tn::grid {

class CMEDoc : public tn::ui::CDocument {
    Q_OBJECT
public:
    CMEDoc();
    ~CMEDoc() override;
    // The program's document; null before it is made.
    static CMEDoc* Active();

    CMEDocCore core;

    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    // Writes the mesh; false (with a message) when there is no grid or it cannot be written.
    bool OnSaveDocument(const std::string& path);
    // Save (ask false: the present path unless there is none) or Save As; false when cancelled
    // or failed.
    bool DoSave(bool ask);
    // Asks to save a modified document; false when the user cancelled (or the save failed).
    bool SaveModified();
    bool ConvertFormat(int format);
    // The file filters of the open dialog and of the document's encoding.
    static QString OpenFilter();
    QString SaveFilter() const;

    // The application's recent-file list: a file opened or saved, a file gone by conversion.
    std::function<void(const std::string&)> addRecent;
    std::function<void(const std::string&)> removeRecent;
    // After a new or opened document: the views attach the grid again.
    std::function<void()> afterLoad;

private:
    void UpdateTitle();
    void OnPreference();
};

} // namespace tn::grid

// The document's hooks to the set-up persistence: the set-up block of the project file, the
// set-up's part of the text summary and the condition XML file beside the project.
#include "setup/document/tqgeomdoc.h"

#include "platform/base/settings.h"
#include "setup/document/conditionloader.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/geomimport.h"
#include "setup/persist/prepdata.h"

namespace {

constexpr const char* kTemplateImportQuestion =
    "The several simulation conditions are going to be replaced by the imported conditions.\nDo you want to "
    "continue?";
constexpr const char* kTemplateImported = "The simulation conditions are successfully imported.";

Float3 MinCorner(const float box[6]) { return Float3{box[0], box[1], box[2]}; }

// The loader's view of the document; the path is the project's (the result copy goes beside it).
ConditionDocument ConditionView(CTQGeomDoc& d) {
    ConditionDocument c;
    c.entityPool = &d.entityPool();
    c.mesh = d.mesh();
    c.blocks = &d.blocks();
    c.meshData = &d.meshData();
    c.prepData = &d.prepData();
    c.projectPath = d.GetPathName();
    c.compressed = d.m_bCompressed;
    c.setModified = [&d] { d.SetModifiedFlag(true); };
    c.setSetupComplete = [&d] { d.model.setupFlags |= SETUP_COMPLETE; };
    c.warn = [&d](const std::string& text) { d.services->MessageBox(text, DOC_MB_OK); };
    // The property bar belongs to the frame: the services refresh it (headless: nothing).
    c.refreshPropertyBar = [&d](int32_t flags) { d.services->RefreshPropertyBar(flags); };
    return c;
}

} // namespace

void InstallSetupPersistence(CTQGeomDoc& doc) {
    CTQGeomDoc* d = &doc;
    doc.setup.saveBlock = [d](ZIF_FILE* f, float version, const float box[6]) {
        return d->prepData().save(f, version, MinCorner(box));
    };
    doc.setup.loadBlock = [](CPrepData& target, ZIF_FILE* f, float version, IProgressDlg* progress,
                             long long running, const float box[6]) {
        return target.load(f, version, progress, running, MinCorner(box));
    };
    doc.setup.writeSummary = [d](CElem* root, float version, const float box[6]) {
        d->prepData().writeSummary(root, version, MinCorner(box));
    };
    // The document says "could not be read" for a file that is there but not ours; a missing
    // file (a project saved before its first condition file) is no fault.
    doc.setup.readConditionXml = [d](const std::filesystem::path& path) {
        ConditionDocument view = ConditionView(*d);
        CConditionPool pool(&view);
        CConditionLoader loader(pool);
        const int result = loader.readXml(path);
        std::error_code ec;
        if (result != 0 && std::filesystem::exists(path, ec))
            d->services->MessageBox("The condition file " + path.string() + " could not be read.", DOC_MB_OK);
        return result;
    };
    doc.setup.writeConditionXml = [d](const std::filesystem::path& path, const std::filesystem::path& project) {
        ConditionDocument view = ConditionView(*d);
        // The condition file is written for the project being saved, before the document
        // takes that path (a first save, a Save As): the result copy goes beside it too, where
        // the set-up file written next says it is.
        view.projectPath = project;
        CConditionPool pool(&view);
        CConditionLoader loader(pool);
        const int result = loader.writeXml(path);
        // A failed result copy does not fail the save: the user hears of it here.
        if (result == 0)
            for (const std::string& m : loader.messages)
                d->services->MessageBox(m, DOC_MB_OK);
        return result == 0;
    };
}

int CTQGeomDoc::ExportConditionTemplate(const std::filesystem::path& path) {
    if (!model.mesh) return -1;
    ConditionDocument view = ConditionView(*this);
    CConditionPool pool(&view);
    CConditionLoader loader(pool);
    const int result = loader.writeTemplate(path);
    for (const std::string& m : loader.messages)
        services->MessageBox(m, DOC_MB_OK);
    return result;
}

int CTQGeomDoc::ImportConditionTemplate(const std::filesystem::path& path, tn::SettingsStore* settings) {
    if (!model.mesh) return -1;
    if (settings != nullptr) {
        std::string folder = path.parent_path().string();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        WriteImportDir(*settings, folder);
    }
    if (model.entityPool->entities.empty()) return -1;
    if (services->MessageBox(kTemplateImportQuestion, DOC_MB_YESNO) != DOC_IDYES) return -1;
    ConditionDocument view = ConditionView(*this);
    CConditionPool pool(&view);
    CConditionLoader loader(pool);
    const int result = loader.importTemplate(path);
    for (const std::string& m : loader.messages)
        services->MessageBox(m, DOC_MB_OK);
    if (result == 0)
        services->MessageBox(kTemplateImported, DOC_MB_OK);
    else
        services->MessageBox("The template " + path.string() + " could not be read.", DOC_MB_OK);
    SetModifiedFlag(true);
    return result;
}

// One save of a project and its companion files, in this order: project file, text summary,
// condition XML, viewpoints, mesh file, then the solver set-up file with its XML copy when the
// set-up is complete. Every file is written beside its target; a companion the save no longer
// writes is removed, so no reader pairs an old mesh or set-up with the new model.
//
// States of a save:
//   Idle -project, summary, XML, viewpoints written-> Writing -mesh, set-up pair beside->
//   Staged -rename mesh, set-up file, companion-> Solver files in place -rename project-> Done
//   any failure before Staged: every temporary removed, every target as before (old whole);
// Invariants:
//   1. No target the solver reads is replaced before the mesh and the set-up pair are complete.
//   2. Mesh, set-up file and companion carry one stamp per save, so a reader can tell a save
//      killed between two renames from a whole one (common/io/savestamp.h).
//   3. The project file is renamed last: a pre-processor that opens the project after a kill
//      sees the model of the save whose project file is there.
#include "setup/document/tqgeomdoc.h"

#include "common/io/filezif.h"
#include "common/io/savestamp.h"
#include "common/io/textxml.h"
#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshfile.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"
#include "setup/persist/prepdata.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSetupWriteFailed =
    "Fail to write the Simulation Condition file.\nPlease make sure that the file is open in another program and "
    "save when you exit the program.";

void RemoveIfPresent(const fs::path& p) {
    std::error_code ec;
    if (!p.empty()) fs::remove(p, ec);
}

fs::path FileBeside(const fs::path& project, const char* extension) {
    fs::path p = project;
    return p.replace_extension(extension);
}

// "<target>.tmpXXXXXX" beside a target, not yet existing.
fs::path TemporaryBeside(const fs::path& target) {
    std::random_device rd;
    std::mt19937_64 rng((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ static_cast<uint64_t>(::getpid()));
    std::error_code ec;
    for (;;) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".tmp%06llx", static_cast<unsigned long long>(rng() & 0xFFFFFF));
        fs::path temp = target;
        temp += suffix;
        if (!fs::exists(temp, ec)) return temp;
    }
}

// The files of one save written beside their targets and renamed in the order they were
// written. Until Commit the targets are untouched; the destructor removes what was not renamed.
class Staged {
public:
    ~Staged() {
        for (const auto& f : files_) ::unlink(f.temp.c_str());
    }
    fs::path Reserve(const fs::path& target) {
        files_.push_back({TemporaryBeside(target), target});
        return files_.back().temp;
    }
    template <class Writer> bool Write(const fs::path& target, Writer write) { return write(Reserve(target)); }
    // Renames every written temporary over its target, in order; false (with `error`) at the
    // first that cannot be renamed.
    bool Commit(std::string* error) {
        std::error_code ec;
        for (auto& f : files_) {
            if (!fs::exists(f.temp, ec)) continue; // a writer that wrote nothing for it
            if (tn::Rename(f.temp, f.target) != 0) {
                if (error) *error = "Could not replace " + f.target.string() + ": " + std::strerror(errno) + ".";
                return false;
            }
        }
        files_.clear();
        return true;
    }

private:
    struct File {
        fs::path temp, target;
    };
    std::vector<File> files_;
};

} // namespace

// The document holds the project's lock, so none of them is in use.
void RemoveStaleSaveTemporaries(const fs::path& project) {
    std::error_code ec;
    const std::string stem = project.stem().string() + ".";
    for (fs::directory_iterator it(project.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, stem.size(), stem) != 0 || name.size() < 11) continue;
        const std::string tail = name.substr(name.size() - 10);
        if (tail.compare(0, 4, ".tmp") != 0 && tail.compare(0, 4, ".bak") != 0) continue;
        if (!std::all_of(tail.begin() + 4, tail.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            continue;
        const std::string target = name.substr(0, name.size() - 10);
        if (target.find('.', stem.size() - 1) == std::string::npos) continue;
        fs::remove(it->path(), ec);
    }
}

int CTQGeomDoc::WriteSummary(const fs::path& path, float version) {
    std::unique_ptr<CTextXML> root(new CTextXML(path.stem().string()));
    root->AddFloatItem("File Version", version);
    for (const auto& e : model.entityPool->entities) e->writeSummary(root.get(), version);
    model.meshData->writeSummary(root.get());
    if (setup.writeSummary) {
        float box[6];
        GetModelExtent(box, box + 3);
        setup.writeSummary(root.get(), version, box);
    }
    std::string text;
    CTextXML::WriteText(root.get(), 0, text);
    std::string error;
    if (!tn::WriteFileAtomic(path, text.data(), text.size(), &error))
        tn::DebugOutF("WriteSummary: %s\n", error.c_str());
    return 1;
}

bool CTQGeomDoc::WriteMeshFile(const fs::path& path) {
    if (!model.mesh) return false;
    return ::WriteMeshFile(path, m_bCompressed, *model.mesh, *model.entityPool, *model.meshData, unitSystem);
}

bool CTQGeomDoc::SaveProject(const fs::path& path) {
    std::error_code ec;
    const fs::path target = fs::absolute(path, ec);
    fs::path title = path.filename();
    const bool ownTarget = IsLocked() && fs::equivalent(target, m_path, ec);
    if (!ownTarget && IsProjectFileLockedElsewhere(target)) {
        services->MessageBox("The project file " + target.string() + " is open in another program.", DOC_MB_OK);
        return false;
    }
    RemoveStaleSaveTemporaries(target);
    // One stamp for the files the solver reads together (set-up file, companion, mesh).
    const std::string stamp = NewSaveStamp();
    Staged staged;
    ZIF_FILE* project = BeginProjectWrite(target, kProjectVersion);
    if (project == nullptr) return false;
    // The set-up data carries the stamp of the save its files belong to (a text export made
    // while the model is unchanged carries it too).
    const std::string previousStamp = model.prepData->saveStamp;
    model.prepData->saveStamp = stamp;
    auto fail = [&] {
        ZifAbandon(project);
        model.prepData->saveStamp = previousStamp;
        m_modified = true;
        return false;
    };
    WriteSummary(FileBeside(target, ".txt"), kProjectVersion);

    const fs::path xml = FileBeside(target, ".xml");
    if (setup.writeConditionXml && !setup.writeConditionXml(xml))
        services->MessageBox("Could not write the condition file " + xml.string() + ".", DOC_MB_OK);
    if (setup.saveViewpoints) setup.saveViewpoints(FileBeside(target, ".vpx"));

    const fs::path meshPath = FileBeside(target, m_bCompressed == 1 ? ".mshx" : ".msh"),
                   setupPath = FileBeside(target, m_bCompressed == 1 ? ".prpx" : ".prp"),
                   pxm = FileBeside(target, ".pxm");
    bool setupWritten = false;
    if (model.mesh) {
        model.prepData->meshFileName = meshPath.filename().string();
        if (!staged.Write(meshPath, [&](const fs::path& temp) {
                return ::WriteMeshFile(temp, m_bCompressed, *model.mesh, *model.entityPool, *model.meshData,
                                       unitSystem, stamp);
            })) {
            services->MessageBox("Could not write the mesh file " + meshPath.string() + ".", DOC_MB_OK);
            return fail();
        }
        if ((model.setupFlags & SETUP_COMPLETE) != 0 && setup.writeSetupFiles) {
            const float domainMin[3] = {model.meshData->domainMin.x, model.meshData->domainMin.y,
                                        model.meshData->domainMin.z};
            const fs::path setupTemp = staged.Reserve(setupPath), pxmTemp = staged.Reserve(pxm);
            if (!setup.writeSetupFiles(setupTemp, pxmTemp, domainMin)) {
                services->MessageBox(kSetupWriteFailed, DOC_MB_OK);
                return fail();
            }
            setupWritten = true;
        } else if (!setup.writeSetupFiles) {
            tn::DebugOut("SaveProject: no writer for the set-up file\n");
        }
    }
    // Everything is written beside its target. The renames put the mesh in first and the
    // project file last; a save killed between them leaves files whose stamps differ, which
    // the solver refuses, never a mixture it would run.
    std::string error;
    if (!staged.Commit(&error)) {
        services->MessageBox(error, DOC_MB_OK);
        return fail();
    }
    if (!setupWritten) {
        // A set-up file the save no longer writes goes, so no reader pairs it with the new model.
        RemoveIfPresent(setupPath);
        RemoveIfPresent(pxm);
        if (!model.mesh) RemoveIfPresent(meshPath);
    }
    if (FinishProjectWrite(project, target) == 0) {
        m_modified = true;
        return false;
    }
    if (!model.mesh) model.prepData->saveStamp.clear(); // no mesh of this save to pair with
    m_title = title.string();
    return true;
}

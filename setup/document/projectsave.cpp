// One save of a project and its companion files, committed as one set. Every file of the save
// (project file, text summary, condition XML, viewpoints, cut-cell file, mesh, solver set-up
// file and its XML copy, and the side files the caller adds) is first written complete beside
// its target. Then one commit marker, "<project file>.saving", lists every rename and removal
// the save makes; the renames follow, the project file's last, and the marker goes. A save
// killed before the marker leaves every target as it was (its temporaries go at the next open
// or save); one killed after it is completed by the next open or save from the marker, so a
// reader finds the files of one save, never of two.
//
// States of a save:
//   Idle -every file written beside-> Written -marker written-> Committing -renames, removals,
//   marker removed-> Done
//   any failure before Committing: every temporary removed, every target as before;
//   a failure while Committing: the marker and the temporaries stay for the next open or save.
// Invariants:
//   1. No target is replaced before every file of the save is complete on disk.
//   2. Every file of the save carries one stamp (common/io/savestamp.h), so a reader can tell
//      a file of another save (one copied in, one an older program left) and say so.
//   3. The project file is renamed last: the marker's steps are done in order, and a
//      pre-processor that finds the marker completes them before it reads the project.
//   4. A marker is acted on only when it and every temporary it names are plain files of this
//      user beside the project, named for the project's own files: a marker planted in a
//      shared folder renames nothing.
#include "setup/document/tqgeomdoc.h"

#include "common/io/filezif.h"
#include "common/io/savestamp.h"
#include "common/io/textxml.h"
#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshfile.h"
#include "setup/mesh/meshparam.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/material/solidfraction.h"
#include "setup/persist/prepdata.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSetupWriteFailed =
    "Fail to write the Simulation Condition file.\nPlease make sure that the file is open in another program and "
    "save when you exit the program.";
constexpr const char* kMarkerHead = "TARNOVALIS SAVE SET 1";

fs::path FileBeside(const fs::path& project, const char* extension) {
    fs::path p = project;
    return p.replace_extension(extension);
}

bool IsHex6(std::string_view s) {
    return s.size() == 6 &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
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
        if (!fs::exists(fs::symlink_status(temp, ec))) return temp;
    }
}

// One step of a commit: the temporary renamed over the target, or (no temporary) the target
// removed, a companion this save no longer has. Names only: both lie in the project's folder.
struct Step {
    std::string temp, target;
};

// A plain file of this user (never followed through a link).
bool OwnPlainFile(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// A name of one of the project's own files: "<stem>.<something>", no folder part.
bool ProjectFileName(const std::string& name, const std::string& stem) {
    return name.size() > stem.size() + 1 && name.compare(0, stem.size() + 1, stem + ".") == 0 &&
           name.find('/') == std::string::npos && name != "." && name != "..";
}

std::string MarkerText(const std::string& stamp, const std::vector<Step>& steps) {
    std::string text = std::string(kMarkerHead) + " " + stamp + "\n";
    for (const Step& s : steps)
        text += s.temp.empty() ? "remove\t" + s.target + "\n" : "rename\t" + s.temp + "\t" + s.target + "\n";
    return text + "end\n";
}

// The steps of a marker, when it is whole and names only the project's own files and their
// temporaries (invariant 4); false otherwise.
bool ParseMarker(const std::string& text, const std::string& stem, std::vector<Step>& steps) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line.compare(0, std::strlen(kMarkerHead), kMarkerHead) != 0) return false;
    while (std::getline(in, line)) {
        if (line == "end") return true;
        std::vector<std::string> words;
        for (std::size_t at = 0;;) {
            const std::size_t tab = line.find('\t', at);
            words.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        Step s;
        if (words.size() == 2 && words[0] == "remove") {
            s.target = words[1];
        } else if (words.size() == 3 && words[0] == "rename") {
            s.temp = words[1], s.target = words[2];
            if (s.temp.size() != s.target.size() + 10 || s.temp.compare(0, s.target.size(), s.target) != 0 ||
                s.temp.compare(s.target.size(), 4, ".tmp") != 0 || !IsHex6(std::string_view(s.temp).substr(s.target.size() + 4)))
                return false;
        } else {
            return false;
        }
        if (!ProjectFileName(s.target, stem)) return false;
        steps.push_back(std::move(s));
    }
    return false; // cut short
}

// Does the steps in order. A temporary already gone was renamed by another completion of the
// same marker. False (with `error`) at the first step that cannot be done.
bool DoSteps(const fs::path& folder, const std::vector<Step>& steps, std::string* error) {
    for (const Step& s : steps) {
        const fs::path target = folder / s.target;
        if (s.temp.empty()) {
            if (::unlink(target.c_str()) != 0 && errno != ENOENT) {
                if (error) *error = "Could not remove " + target.string() + ": " + std::strerror(errno) + ".";
                return false;
            }
            continue;
        }
        const fs::path temp = folder / s.temp;
        struct stat st {};
        if (::lstat(temp.c_str(), &st) != 0 && errno == ENOENT) continue;
        if (!OwnPlainFile(temp) || tn::Rename(temp, target) != 0) {
            if (error) *error = "Could not replace " + target.string() + ": " + std::strerror(errno ? errno : EPERM) + ".";
            return false;
        }
    }
    // Makes the renames durable before the marker goes.
    if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

// The first MiB of a file (a side file this program wrote is far smaller).
bool ReadHead(const fs::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    text.assign(1 << 20, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    return true;
}

fs::path MarkerOf(const fs::path& project) {
    fs::path m = project;
    m += ".saving";
    return m;
}

// The files of one save written beside their targets. Until Commit the targets are untouched
// and the destructor removes every temporary; from Commit on, the marker and what it names
// stay until they are done (by Commit, or by the next open or save).
class SaveSet {
public:
    explicit SaveSet(const fs::path& project) : project_(project), folder_(project.parent_path()) {}
    ~SaveSet() {
        if (committing_) return;
        for (const auto& f : files_)
            if (!f.temp.empty()) ::unlink((folder_ / f.temp).c_str());
    }
    // A temporary for `target` (in the project's folder); `last` files are renamed after all
    // others. `removeUnwritten`: when the writer writes nothing there, the target goes.
    fs::path Reserve(const fs::path& target, bool last = false, bool removeUnwritten = false) {
        const fs::path temp = TemporaryBeside(target);
        files_.push_back({temp.filename().string(), target.filename().string(), last, removeUnwritten});
        return temp;
    }
    // A target this save no longer writes.
    void Remove(const fs::path& target) { files_.push_back({{}, target.filename().string(), false, true}); }
    template <class Writer> bool Write(const fs::path& target, Writer write) { return write(Reserve(target)); }

    // Writes the marker, then does its steps and removes it. False (with `error`) when the
    // marker cannot be written (nothing changed) or a step cannot be done (the marker stays).
    bool Commit(const std::string& stamp, std::string* error) {
        std::vector<Step> steps;
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& f : files_) {
                if (f.last != (pass == 1)) continue;
                std::error_code ec;
                const bool written = !f.temp.empty() && fs::exists(fs::symlink_status(folder_ / f.temp, ec));
                if (written)
                    steps.push_back({f.temp, f.target});
                else if (f.removeUnwritten)
                    steps.push_back({{}, f.target});
            }
        const std::string text = MarkerText(stamp, steps);
        const fs::path marker = MarkerOf(project_);
        if (!tn::WriteFileAtomic(marker, text.data(), text.size(), error)) return false;
        committing_ = true;
        if (!DoSteps(folder_, steps, error)) return false;
        ::unlink(marker.c_str());
        files_.clear();
        return true;
    }

private:
    struct File {
        std::string temp, target;
        bool last, removeUnwritten;
    };
    fs::path project_, folder_;
    std::vector<File> files_;
    bool committing_ = false;
};

} // namespace

bool CompleteInterruptedSave(const fs::path& project) {
    const fs::path marker = MarkerOf(project);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(marker, ec))) return false;
    // Another user's marker (a shared folder) is neither done nor removed.
    if (!OwnPlainFile(marker)) return false;
    std::ifstream in(marker, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Step> steps;
    if (!ParseMarker(text, project.stem().string(), steps)) {
        // Not a marker of this project's saves: nothing is renamed, its temporaries go.
        fs::remove(marker, ec);
        return false;
    }
    std::string error;
    if (!DoSteps(project.parent_path(), steps, &error)) {
        tn::DebugOutF("CompleteInterruptedSave: %s\n", error.c_str());
        return false;
    }
    fs::remove(marker, ec);
    return true;
}

// The document holds the project's lock, so no save of it is under way. While a save's marker
// waits to be completed its temporaries are kept.
void RemoveStaleSaveTemporaries(const fs::path& project) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(MarkerOf(project), ec))) return;
    std::string stem = project.stem().string() + ".";
    // The temporaries of the project's own files ("<stem>.<ext>"), as every program removes its own.
    tn::RemoveStaleTemporariesIn(
        project.parent_path(),
        [](std::string_view target, void* context) {
            const std::string& s = *static_cast<const std::string*>(context);
            return target.size() > s.size() && target.compare(0, s.size(), s) == 0;
        },
        &stem);
    // The set-up pair's copies, "<file>.bakXXXXXX", are the pre-processor's own.
    for (fs::directory_iterator it(project.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, stem.size(), stem) != 0 || name.size() < 11) continue;
        const std::string tail = name.substr(name.size() - 10);
        if (tail.compare(0, 4, ".bak") != 0 || !IsHex6(std::string_view(tail).substr(4))) continue;
        const std::string target = name.substr(0, name.size() - 10);
        if (target.find('.', stem.size() - 1) == std::string::npos) continue;
        fs::remove(it->path(), ec);
    }
}

int CTQGeomDoc::WriteSummary(const fs::path& path, float version) {
    return WriteSummary(path, version, path.stem().string(), {});
}

int CTQGeomDoc::WriteSummary(const fs::path& path, float version, const std::string& name, const std::string& stamp) {
    std::unique_ptr<CTextXML> root(new CTextXML(name));
    root->AddFloatItem("File Version", version);
    if (!stamp.empty()) root->AddTextItem("Save Stamp : " + stamp);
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
    if (!tn::WriteFileAtomic(path, text.data(), text.size(), &error)) {
        tn::DebugOutF("WriteSummary: %s\n", error.c_str());
        return 0;
    }
    return 1;
}

bool CTQGeomDoc::WriteMeshFile(const fs::path& path, bool plain) {
    if (!model.mesh) return false;
    return ::WriteMeshFile(path, plain ? 0 : m_bCompressed, *model.mesh, *model.entityPool, *model.meshData, unitSystem);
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
    // A mesh file the project did not write is replaced only when the user says so.
    if (ownTarget && !ConfirmMeshReplacement("save")) return false;
    // An earlier save of this project killed while it committed is completed first: its
    // marker names temporaries this save would otherwise remove.
    CompleteInterruptedSave(target);
    RemoveStaleSaveTemporaries(target);
    // One stamp for every file of the save; the set-up data carries it for the writers (a text
    // export made while the model is unchanged carries it too).
    const std::string stamp = NewSaveStamp();
    const std::string previousStamp = model.prepData->saveStamp;
    model.prepData->saveStamp = stamp;
    SaveSet set(target);
    auto fail = [&] {
        model.prepData->saveStamp = previousStamp;
        m_modified = true;
        return false;
    };
    // The project file first: a project that cannot be written stops the save before the rest.
    const fs::path projectTemp = set.Reserve(target, true);
    const fs::path cutCells = set.Reserve(GetMeshParamFileName(target, m_bCompressed), false, true);
    if (!WriteProjectFile(projectTemp, target, kProjectVersion, stamp, cutCells)) return fail();
    // A file of the set that cannot be written fails the save: the old set stays whole rather
    // than one of its files staying behind with the new ones.
    const fs::path txt = FileBeside(target, ".txt");
    if (!set.Write(txt, [&](const fs::path& temp) {
            return WriteSummary(temp, kProjectVersion, target.stem().string(), stamp) == 1;
        })) {
        services->MessageBox("Could not write the summary file " + txt.string() + ".", DOC_MB_OK);
        return fail();
    }
    const fs::path xml = FileBeside(target, ".xml");
    if (setup.writeConditionXml &&
        !set.Write(xml, [&](const fs::path& temp) { return setup.writeConditionXml(temp, target); })) {
        services->MessageBox("Could not write the condition file " + xml.string() + ".", DOC_MB_OK);
        return fail();
    }
    const fs::path vpx = FileBeside(target, ".vpx");
    if (setup.saveViewpoints && !set.Write(vpx, setup.saveViewpoints)) {
        services->MessageBox("Could not write the viewpoint file " + vpx.string() + ".", DOC_MB_OK);
        return fail();
    }

    const fs::path meshPath = FileBeside(target, m_bCompressed == 1 ? ".mshx" : ".msh"),
                   setupPath = FileBeside(target, m_bCompressed == 1 ? ".prpx" : ".prp"),
                   pxm = FileBeside(target, ".pxm");
    bool setupWritten = false;
    if (model.mesh) {
        model.prepData->meshFileName = meshPath.filename().string();
        if (!set.Write(meshPath, [&](const fs::path& temp) {
                return ::WriteMeshFile(temp, m_bCompressed, *model.mesh, *model.entityPool, *model.meshData,
                                       unitSystem, stamp);
            })) {
            services->MessageBox("Could not write the mesh file " + meshPath.string() + ".", DOC_MB_OK);
            return fail();
        }
        if ((model.setupFlags & SETUP_COMPLETE) != 0 && setup.writeSetupFiles) {
            const float domainMin[3] = {model.meshData->domainMin.x, model.meshData->domainMin.y,
                                        model.meshData->domainMin.z};
            const fs::path setupTemp = set.Reserve(setupPath), pxmTemp = set.Reserve(pxm);
            if (!setup.writeSetupFiles(setupTemp, pxmTemp, domainMin)) {
                services->MessageBox(kSetupWriteFailed, DOC_MB_OK);
                return fail();
            }
            setupWritten = true;
        } else if (!setup.writeSetupFiles) {
            tn::DebugOut("SaveProject: no writer for the set-up file\n");
        }
    }
    if (!setupWritten) {
        // A set-up file the save no longer writes goes, so no reader pairs it with the new model.
        set.Remove(setupPath);
        set.Remove(pxm);
        if (!model.mesh) set.Remove(meshPath);
    }
    // The catalogue's solid-fraction curve goes with the set-up it belongs to. A side file the
    // user wrote is their own setting: the save neither replaces nor removes it.
    const fs::path fsr = FileBeside(target, ".fsr");
    std::string fsrOld, fsrNote;
    const bool fsrThere = fs::is_regular_file(fsr, ec) && ReadHead(fsr, fsrOld);
    if (fsrThere && !IsWrittenSolidFractionFile(fsrOld)) {
        tn::DebugOutF("SaveProject: %s is the user's own solid-fraction setting; kept\n", fsr.string().c_str());
    } else {
        SolidFractionCurve curve;
        if (setupWritten && carrySolidFraction) {
            std::vector<const CMaterialInfo*> cast;
            for (const auto& e : model.entityPool->entities)
                if (e->type == ENTITY_CAST) cast.push_back(&e->material);
            curve = CastSolidFraction(cast, &fsrNote);
        }
        if (!curve.empty()) {
            const std::string text = SolidFractionFileText(curve, stamp);
            if (!set.Write(fsr, [&](const fs::path& temp) { return tn::WriteFileAtomic(temp, text.data(), text.size()); })) {
                services->MessageBox("Could not write " + fsr.string() + ".", DOC_MB_OK);
                return fail();
            }
        } else if (fsrThere) {
            set.Remove(fsr); // the curve of an earlier save's material
        }
    }
    for (const SaveSideFile& side : sideFiles) {
        const std::string text = side.text(stamp);
        if (!set.Write(target.parent_path() / side.name, [&](const fs::path& temp) {
                return tn::WriteFileAtomic(temp, text.data(), text.size());
            })) {
            services->MessageBox("Could not write " + (target.parent_path() / side.name).string() + ".", DOC_MB_OK);
            return fail();
        }
    }
    // Everything is written beside its target: the set is committed. The document's own lock
    // is on the old project file; another holder of a lock on the target keeps its file.
    if (ownTarget) ReleaseLock();
    if (IsProjectFileLockedElsewhere(target)) {
        if (ownTarget) takeLock();
        services->MessageBox("The project file " + target.string() + " is open in another program.", DOC_MB_OK);
        return fail();
    }
    std::string error;
    if (!set.Commit(stamp, &error)) {
        if (ownTarget) takeLock();
        services->MessageBox(error, DOC_MB_OK);
        return fail();
    }
    AdoptSavedPath(target);
    if (!model.mesh) model.prepData->saveStamp.clear(); // no mesh of this save to pair with
    // Why the catalogue's curve was left out, told once (not at every save) until it changes:
    // the user saves often, and the casting's freezing differs from what the catalogue promises.
    if (fsrNote != solidFractionNoteShown) {
        if (!fsrNote.empty()) services->MessageBox(fsrNote, DOC_MB_OK);
        solidFractionNoteShown = fsrNote;
    }
    meshSeen = SignatureOf(meshPath);
    meshBesideState = model.mesh ? MeshBeside::State::kSame : MeshBeside::State::kMissing;
    meshBesideWhy.clear();
    m_title = title.string();
    return true;
}

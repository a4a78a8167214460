#include "view/analysis/export/exportresult.h"

#include "common/io/filezif.h"
#include "common/io/xmlelem.h"
#include "platform/base/fileio.h"
#include "view/analysis/export/zipwriter.h"
#include "view/results/direction.h"
#include "view/results/postrecords.h"
#include "view/results/resultproject.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace tn::view {

namespace {

constexpr std::size_t kCopyBuffer = 33554432; // 32 MiB a read
constexpr int kPackSteps = 1000;              // packing reports per mille of its bytes

bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string FolderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// The private staging folder: made with mkdtemp beside the archive (same file system, a
// name nobody else uses) and removed with everything in it when the export ends.
class StagingFolder {
public:
    explicit StagingFolder(const std::string& archivePath) {
        m_path = tn::MakeUniqueFolder(FolderOf(archivePath), ".tnexport-", &m_error).string();
    }
    ~StagingFolder() {
        if (m_path.empty()) return;
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const std::string& Path() const { return m_path; }
    const std::string& Error() const { return m_error; }

private:
    std::string m_path;
    std::string m_error;
};

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

} // namespace

std::string MakeStagingPath(const std::string& folder, const std::string& extension) {
    return folder + "/tarnovalis." + extension;
}

std::string FileNameWithExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteExportResultInfo(const ExportResultSource& source, const std::string& folder,
                           std::vector<std::string>& list) {
    const char* sub = "single";
    if (source.mainType == MainType::kFinal) {
        if (source.eventDataLoaded)
            sub = "event";
        else if (source.resultType == FinalType::kParticleTracing ||
                 source.resultType == FinalType::kColdFlake)
            sub = "particle";
        else if (source.resultType == FinalType::kEjectPinSafety)
            sub = "ejectpin";
        else
            sub = "normal";
    }
    CSafePtr<CElem> root(new CElem("TARNOVALIS"));
    CElem* info = root->AddChild(new CElem("ExportResultInfo", {}, root.get()));
    CElem* type = info->AddChild(new CElem("DocType", {}, info));
    const std::pair<const char*, std::string> attributes[] = {
        {"main", source.mainType == MainType::kFinal ? "final" : "progress"},
        {"sub", sub},
        {"result_type", source.resultTypeName},
        {"version", source.version},
    };
    for (const auto& [name, value] : attributes)
        type->AddAttribute(new CElemAttr(type, name, tn::Variant::fromText(value), XmlValueType::Text));
    const std::string path = MakeStagingPath(folder, "xml");
    if (!root->Save(path)) return false;
    list.push_back(path);
    return true;
}

bool AddDirectionFiles(const ExportResultSource& source, const std::string& folder,
                       std::vector<std::string>& list) {
    const std::pair<const CDirection*, const char*> series[] = {{source.tilt, "tlt"},
                                                                {source.centrifugal, "ctf"}};
    for (const auto& [direction, extension] : series) {
        if (!direction || direction->records.empty()) continue;
        const std::string path = MakeStagingPath(folder, extension);
        const CDirection copy(*direction);
        if (!copy.Write(path)) return false;
        list.push_back(path);
    }
    return true;
}

int CopyResultFilePacked(const std::string& source, const std::string& destination,
                         std::vector<char>& buffer) {
    if (!Exists(source)) return 0;
    ZIF_FILE* in = ZifOpen(source, ZIF_READ, 0, 0);
    if (!in) return -1;
    if (ZifIsCompressed(in)) {
        // Already a container: its bytes are the copy.
        ZifClose(in);
        if (!tn::CopyFileAtomic(source, destination)) return -1;
        return 1;
    }
    ZIF_FILE* out = ZifOpenReplace(destination, 1, 0);
    if (!out) {
        ZifClose(in);
        return -1;
    }
    if (buffer.size() < kCopyBuffer) buffer.resize(kCopyBuffer);
    bool ok = true;
    for (;;) {
        const std::size_t n = ZifRead(buffer.data(), 1, buffer.size(), in);
        if (n > 0 && ZifWrite(buffer.data(), 1, n, out) != n) {
            ok = false;
            break;
        }
        if (n < buffer.size()) break;
    }
    // A damaged source must not become a complete-looking copy.
    if (ZifError(in) != ZIF_OK) ok = false;
    ZifClose(in);
    if (!ok) {
        ZifAbandon(out);
        return -1;
    }
    return ZifClose(out) == 0 ? 1 : -1;
}

int CopyResultFilePacked(const std::string& source, const std::string& destination) {
    std::vector<char> buffer;
    return CopyResultFilePacked(source, destination, buffer);
}

bool PackExportArchive(const std::string& archivePath, const std::vector<std::string>& list,
                       const ExportProgress& progress, std::string* error, bool* cancelled) {
    if (cancelled) *cancelled = false;
    std::vector<std::pair<std::string, std::string>> members;
    for (const std::string& path : list)
        if (Exists(path)) members.emplace_back(path, FileNameWithExtension(path));
    if (members.empty()) {
        SetError(error, "There is nothing to export.");
        return false;
    }
    // libzip writes beside the target under a temporary name and renames over it on close.
    HZIP zip = CreateZip(archivePath);
    if (!zip) {
        SetError(error, "The archive " + archivePath + " cannot be created.");
        return false;
    }
    // Adding only registers the members; libzip copies them when the archive is closed, so
    // that is where the bar moves and where a cancel stops it (per block of each member).
    const int total = int(members.size());
    for (int i = 0; i < total; ++i) {
        const int code = ZipAdd(zip, members[size_t(i)].second, members[size_t(i)].first);
        if (code != ZR_OK) {
            DiscardZip(zip);
            SetError(error, "The member " + members[size_t(i)].second + " cannot be added to the archive.");
            return false;
        }
    }
    bool stopped = false;
    if (progress) {
        if (!progress(0, kPackSteps, members.front().second)) {
            DiscardZip(zip);
            if (cancelled) *cancelled = true;
            SetError(error, "The export was cancelled.");
            return false;
        }
        SetZipProgress(zip, [&](double fraction) {
            const int done = std::clamp(int(fraction * kPackSteps), 0, kPackSteps);
            const int member = std::min(total - 1, int(fraction * total));
            if (!progress(done, kPackSteps, members[size_t(member)].second)) stopped = true;
            return !stopped;
        });
    }
    if (CloseZip(zip) != ZR_OK) {
        if (stopped && cancelled) *cancelled = true;
        SetError(error, stopped ? "The export was cancelled."
                                : "The archive " + archivePath + " cannot be written.");
        return false;
    }
    return true;
}

void FillExportSourceFromProject(const CResultProject& project, ExportResultSource& source) {
    source.projectFile = project.GetPath();
    const std::string folder = project.GetDirectory();
    source.meshFile = CResultProject::FindMeshFile(folder, project.GetName(), project.IsPacked());
    source.cutCellFile = CResultProject::FindCutCellFile(folder, project.GetName(), project.IsPacked());
    source.particleFile = tn::FindFileNoCase(project.MakeFramePath(".ptc", 1, 1)).string();
    source.tilt = &project.tiltSeries;
    source.centrifugal = &project.centrifugalSeries;
    source.pins = project.ejectPins.get();
}

int ExportResultArchive(const ExportResultSource& source, const std::string& archivePath,
                        const ExportProgress& progress, std::string* error) {
    if (source.mainType != MainType::kFinal && source.mainType != MainType::kProgress) {
        SetError(error, "No result is shown.");
        return EXPORT_NOTHING;
    }
    StagingFolder staging(archivePath);
    if (staging.Path().empty()) {
        SetError(error, "No staging folder beside " + archivePath + ": " + staging.Error());
        return EXPORT_FAILED;
    }
    const std::string& folder = staging.Path();
    std::vector<std::string> list;
    std::vector<char> buffer; // one copy buffer for every staged container

    // The steps in member order; a step returns false when a member it must make failed.
    struct Step {
        const char* name;
        std::function<bool()> run;
    };
    auto viewMember = [&](const std::function<bool(const std::string&)>& writer, const char* extension) {
        const std::string path = MakeStagingPath(folder, extension);
        if (!writer || !writer(path) || !Exists(path)) return false;
        if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
        return true;
    };
    auto packedCopy = [&](const std::string& from, const char* extension) {
        if (from.empty()) return true;
        const std::string path = MakeStagingPath(folder, extension);
        const int copied = CopyResultFilePacked(from, path, buffer);
        if (copied < 0) return false;
        if (copied > 0) list.push_back(path);
        return true;
    };
    auto plainCopy = [&](const std::string& from, const char* extension) {
        if (!Exists(from)) return true;
        const std::string path = MakeStagingPath(folder, extension);
        if (!tn::CopyFileAtomic(from, path)) return false;
        list.push_back(path);
        return true;
    };
    auto directions = [&]() { return AddDirectionFiles(source, folder, list); };

    std::vector<Step> steps = {
        {"tarnovalis.jpg", [&]() { return viewMember(source.writeSnapshot, "jpg"); }},
        {"tarnovalis.xml", [&]() { return WriteExportResultInfo(source, folder, list); }},
        {"tarnovalis.rltx",
         [&]() { return Exists(source.projectFile) && plainCopy(source.projectFile, "rltx"); }},
        {"tarnovalis.sta", [&]() { return viewMember(source.writeState, "sta"); }},
        {"tarnovalis.mshx", [&]() { return packedCopy(source.meshFile, "mshx"); }},
        {"tarnovalis.mif6x", [&]() { return packedCopy(source.cutCellFile, "mif6x"); }},
        // A project without a RealShape writer has no file to give; one that cannot be
        // written (a full disk) fails the export rather than leave the member out unsaid.
        {"tarnovalis.fsx", [&]() { return !source.writeRealShape || viewMember(source.writeRealShape, "fsx"); }},
    };
    const int type = source.resultType;
    auto result = [&]() { return viewMember(source.writeResult, "res"); };
    if (source.mainType == MainType::kFinal) {
        if (type == FinalType::kEjectPinSafety) {
            if (source.pins && !source.pins->Pins().empty())
                steps.push_back({"tarnovalis.ejp", [&]() {
                                     const std::string path = MakeStagingPath(folder, "ejp");
                                     if (!source.pins->WriteXml(path)) return false;
                                     list.push_back(path);
                                     return true;
                                 }});
        } else if (type == FinalType::kParticleTracing || type == FinalType::kColdFlake) {
            if (source.particleData) {
                steps.push_back({"tarnovalis.tlt", directions});
                steps.push_back({"tarnovalis.ptc", [&]() { return plainCopy(source.particleFile, "ptc"); }});
            }
        } else if (source.eventDataLoaded) {
            steps.push_back({"tarnovalis.tlt", directions});
            // The saved field is the fill state after every event; the view goes back after.
            steps.push_back({"tarnovalis.res", [&]() {
                                 if (source.setFillStateAtEnd) source.setFillStateAtEnd(true);
                                 const bool ok = result();
                                 if (source.setFillStateAtEnd) source.setFillStateAtEnd(false);
                                 return ok;
                             }});
            steps.push_back({"tarnovalis.tvf", [&]() { return viewMember(source.writeEvents, "tvf"); }});
        } else {
            steps.push_back({"tarnovalis.tlt", directions});
            steps.push_back({"tarnovalis.res", result});
        }
    } else {
        steps.push_back({"tarnovalis.res", result});
    }

    // The bar: one share per member step, then as many again for packing, which copies
    // every byte once more.
    const int stepCount = int(steps.size());
    const int total = 2 * stepCount * kPackSteps;
    for (int i = 0; i < stepCount; ++i) {
        if (progress && !progress(i * kPackSteps, total, steps[size_t(i)].name)) {
            SetError(error, "The export was cancelled.");
            return EXPORT_CANCELLED;
        }
        if (!steps[size_t(i)].run()) {
            SetError(error, std::string(steps[size_t(i)].name) + " could not be written.");
            return EXPORT_FAILED;
        }
    }
    ExportProgress packing;
    if (progress)
        packing = [&](int done, int all, const std::string& member) {
            return progress(stepCount * kPackSteps + int(std::int64_t(done) * stepCount * kPackSteps / all),
                            total, member);
        };
    bool cancelled = false;
    if (!PackExportArchive(archivePath, list, packing, error, &cancelled))
        return cancelled ? EXPORT_CANCELLED : EXPORT_FAILED;
    return EXPORT_OK;
}

} // namespace tn::view

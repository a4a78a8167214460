// The files of a result folder: the searches for the mesh, cut-cell, set-up and side files,
// the cycle, frame and side-file lists, the direction series and the plunger log. Files that
// the solver is still writing are refused by the frame reader and picked up on a later refresh.
#include "view/results/resultproject.h"

#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "platform/base/text.h"
#include "platform/base/usermsg.h"
#include "view/results/filematch.h"
#include "view/results/viewstrings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

using tn::view::FindMatches;
using tn::view::LeadingNumber;

namespace {

constexpr unsigned kIconError = 0x10;

bool Exists(const std::string& path) {
    return !tn::FindFileNoCase(path).empty();
}

std::string Title(const std::string& path) {
    std::string file = path;
    const std::size_t slash = file.find_last_of("/\\");
    if (slash != std::string::npos) file = file.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string Existing(const std::string& path) {
    return tn::FindFileNoCase(path).string();
}

std::string ParentDirectory(const std::string& directory) {
    if (directory.empty()) return {};
    const std::string cut = directory.substr(0, directory.size() - 1);
    const std::size_t slash = cut.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : cut.substr(0, slash + 1);
}

std::string FindWithExtensions(const std::string& directory, const std::string& name, const char* first,
                               const char* second) {
    const std::string parent = ParentDirectory(directory);
    for (const char* ext : {first, second})
        if (std::string found = Existing(directory + name + ext); !found.empty()) return found;
    if (directory.empty()) return {}; // the parent of a relative folder is the working folder
    for (const char* ext : {first, second})
        if (std::string found = Existing(parent + name + ext); !found.empty()) return found;
    return {};
}

} // namespace

std::string CResultProject::GetDirectory() const {
    const std::size_t slash = m_path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1);
}

int CResultProject::VersionNumber() const {
    int v = 0;
    for (const char* p = m_version; *p >= '0' && *p <= '9'; ++p)
        v = v * 10 + (*p - '0');
    return v;
}

std::string CResultProject::FindMeshFile(const std::string& directory, const std::string& name, int packed) {
    return packed == 1 ? FindWithExtensions(directory, name, ".mshx", ".msh")
                       : FindWithExtensions(directory, name, ".msh", ".mshx");
}

std::string CResultProject::FindCutCellFile(const std::string& directory, const std::string& name,
                                            int packed) {
    return packed == 1 ? FindWithExtensions(directory, name, ".mif6x", ".mif6")
                       : FindWithExtensions(directory, name, ".mif6", ".mif6x");
}

std::string CResultProject::FindSetupXml(const std::string& directory, const std::string& name) {
    if (std::string found = Existing(directory + name + ".pxm"); !found.empty()) return found;
    return directory.empty() ? std::string() : Existing(ParentDirectory(directory) + name + ".pxm");
}

std::string CResultProject::FindSideFile(const std::string& extension) const {
    // The project name is compared as text, never taken as a search pattern.
    const std::string dir = GetDirectory();
    std::error_code ec;
    std::vector<std::string> exact, blind;
    for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
        const std::string file = entry.path().filename().string();
        const std::size_t dot = file.rfind('.');
        if (dot == std::string::npos || !tn::EqualsNoCase(file.substr(dot + 1), extension)) continue;
        if (file.size() < m_name.size()) continue;
        if (file.compare(0, m_name.size(), m_name) == 0)
            exact.push_back(file);
        else if (tn::EqualsNoCase(file.substr(0, m_name.size()), m_name))
            blind.push_back(file);
    }
    std::vector<std::string>& pick = exact.empty() ? blind : exact;
    if (pick.empty()) return {};
    std::sort(pick.begin(), pick.end());
    return dir + pick.front();
}

std::string CResultProject::MakeFramePath(const std::string& extension, int perCycle, int force) const {
    const std::string base = GetDirectory() + m_name;
    if (VersionNumber() > 10001 && perCycle == 1 && (force == 1 || !cycleNumbers.empty()))
        return base + tn::FormatC("%04d", currentCycle) + extension;
    return base + extension;
}

int CResultProject::BuildCycleList() {
    cycleNumbers.clear();
    const std::string dir = GetDirectory();
    std::vector<std::string> files = FindMatches(dir, m_name, ".tcs");
    if (files.empty()) files = FindMatches(dir, m_name, m_packed ? ".tqfx" : ".tqf");
    for (const std::string& f : files)
        cycleNumbers.push_back(LeadingNumber(Title(f).substr(std::min(m_name.size(), Title(f).size()))));
    std::sort(cycleNumbers.begin(), cycleNumbers.end());
    return files.empty() ? 0 : 1;
}

int CResultProject::LoadFinalFrame(int report) {
    finalFrame.reset();
    // The final fill state belongs to the final frame file: a new file needs it read again.
    m_vofField.reset();
    const std::string path = tn::FindFileNoCase(MakeFramePath(m_packed ? ".tqfx" : ".tqf", 1, 0)).string();
    const bool found = !path.empty();
    if (found && mesh) {
        auto file = std::make_unique<CResFile>();
        int count = finalSlotListCount;
        const int ok = file->Open(path, finalDefaultFlags, count,
                                  static_cast<int64_t>(mesh->castCells.size()), mesh->nx, mesh->ny, mesh->nz);
        finalSlotListCount = count;
        if (ok) {
            finalFrame = std::move(file);
        } else if (report == 1) {
            RejectFile(path);
        }
    }
    ScanSideFiles();
    return found ? 1 : 0;
}

int CResultProject::BuildProgressFrameList(int report) {
    cycleFrames.clear();
    progressFrames.clear();
    std::fill(std::begin(progressSlotPresence), std::end(progressSlotPresence), 0);
    const std::vector<std::string> files = FindMatches(GetDirectory(), m_name, m_packed ? ".tqrx" : ".tqr");
    for (const std::string& path : files) {
        if (!mesh) break;
        auto file = std::make_unique<CResFile>();
        int count = progressSlotListCount;
        const int ok = file->Open(path, progressDefaultFlags, count,
                                  static_cast<int64_t>(mesh->castCells.size()), mesh->nx, mesh->ny, mesh->nz);
        progressSlotListCount = count;
        if (!ok) {
            if (report == 1) RejectFile(path);
            continue;
        }
        std::string title = Title(path);
        if (title.compare(0, m_name.size(), m_name) == 0 ||
            tn::EqualsNoCase(title.substr(0, m_name.size()), m_name))
            title = title.substr(std::min(m_name.size(), title.size()));
        const std::size_t underscore = title.find('_');
        if (underscore != std::string::npos) {
            const std::string second =
                title.substr(underscore + 1, title.find('_', underscore + 1) - underscore - 1);
            file->cycleIndex = std::max(LeadingNumber(second) - 1, 0);
        }
        for (int s = 0; s < file->slotCount && s < 100; ++s)
            if (file->slotFlags[s]) progressSlotPresence[s] = 1;
        progressFrames.push_back(std::move(file));
    }
    std::stable_sort(progressFrames.begin(), progressFrames.end(),
                     [](const std::unique_ptr<CResFile>& a, const std::unique_ptr<CResFile>& b) {
                         return a->time < b->time;
                     });
    AssignFrameCycles();
    SelectCycleFrames();
    return files.empty() ? 0 : 1;
}

void CResultProject::AssignFrameCycles() {
    const float T = properties ? properties->FloatOr("CYCLE_TIME") : 0.0f;
    if (T == 0.0f) {
        for (auto& f : progressFrames)
            f->cycleIndex = std::max(f->cycleIndex, 0);
        return;
    }
    const int32_t m = cycleNumbers.empty() ? 0 : *std::max_element(cycleNumbers.begin(), cycleNumbers.end());
    for (auto& f : progressFrames) {
        if (f->cycleIndex >= 0) continue;
        int32_t j = 0;
        while (j < m && static_cast<double>(j + 1) * static_cast<double>(T) < static_cast<double>(f->time))
            ++j;
        f->cycleIndex = j;
    }
}

void CResultProject::SelectCycleFrames() {
    cycleFrames.clear();
    for (auto& f : progressFrames)
        if (f->cycleIndex + 1 == currentCycle) cycleFrames.push_back(f.get());
}

void CResultProject::SetCurrentCycle(int cycle) {
    if (VersionNumber() < 10002 || cycle == currentCycle) return;
    currentCycle = cycle;
    LoadFinalFrame(1);
    SelectCycleFrames();
}

int CResultProject::RefreshResultLists() {
    LoadDirectionSeries();
    BuildProgressFrameList(0);
    BuildFinalAvailability();
    BuildCycleList();
    if (!LoadFinalFrame(0))
        for (auto it = cycleNumbers.rbegin(); it != cycleNumbers.rend(); ++it) {
            currentCycle = *it;
            if (LoadFinalFrame(0)) break;
        }
    SelectCycleFrames();
    return 1;
}

void SetCurrentCycle(int cycle) {
    if (theResultProject) theResultProject->SetCurrentCycle(cycle);
}

int RefreshResultLists() {
    return theResultProject ? theResultProject->RefreshResultLists() : 1;
}

void CResultProject::ScanSideFiles() {
    sideFileFlags[kSideAem] = Exists(MakeFramePath(m_packed ? ".aemx" : ".aem", 1, 1)) ? 1 : 0;
    sideFileFlags[kSideRcm] = FindSideFile("rcm").empty() ? 0 : 1;
    sideFileFlags[kSideSfr] = FindSideFile("sfr").empty() ? 0 : 1;
    const std::string dir = GetDirectory();
    if (VersionNumber() < 10002) {
        sideFileFlags[kSideTvf] = FindMatches(dir, m_name, ".tVf").empty() ? 0 : 1;
        sideFileFlags[kSideTcs] = FindMatches(dir, m_name, ".tcs").empty() ? 0 : 1;
        sideFileFlags[kSideTvo] = FindMatches(dir, m_name, ".tvo").empty() ? 0 : 1;
        sideFileFlags[kSidePtc] = Exists(dir + m_name + ".ptc") ? 1 : 0;
        sideFileFlags[kSideClp] = Exists(dir + m_name + ".clp") ? 1 : 0;
    } else {
        sideFileFlags[kSideTvf] = Exists(MakeFramePath(".tvf", 1, 1)) ? 1 : 0;
        sideFileFlags[kSideTcs] = Exists(MakeFramePath(".tcs", 1, 1)) ? 1 : 0;
        sideFileFlags[kSideTvo] = Exists(MakeFramePath(".tvo", 1, 1)) ? 1 : 0;
        sideFileFlags[kSidePtc] = Exists(MakeFramePath(".ptc", 1, 1)) ? 1 : 0;
        sideFileFlags[kSideClp] = Exists(MakeFramePath(".clp", 1, 1)) ? 1 : 0;
    }
    sideFileFlags[kSideReserved] = 0;
}

void TellNotCorrectResult(const std::string& path) {
    std::string text = tn::view::LoadViewString(tn::view::IDS_NOT_CORRECT_RESULT);
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
    tn::ShowUserMessage(tn::view::IDS_NOT_CORRECT_RESULT, text, kIconError);
}

void CResultProject::RejectFile(const std::string& path) {
    if (std::find(rejectedFiles.begin(), rejectedFiles.end(), path) != rejectedFiles.end()) return;
    TellNotCorrectResult(path);
    rejectedFiles.push_back(path);
}

void CResultProject::LoadDirectionSeries() {
    const std::string base = GetDirectory() + m_name;
    for (auto [ext, series] : {std::pair{".tlt", &tiltSeries}, std::pair{".ctf", &centrifugalSeries}}) {
        const auto p = tn::FindFileNoCase(base + ext);
        if (p.empty()) continue;
        // A damaged series keeps the records before the damage; the user is told.
        if (!series->Read(p.string()) || series->damaged) RejectFile(p.string());
    }
}

int CResultProject::ReadProgressLog(std::FILE* file) {
    if (!file) return 0;
    unsigned char r[16];
    while (std::fread(r, 1, sizeof r, file) == sizeof r) {
        PlungerLogRecord rec;
        std::memcpy(&rec.key, r, 4);
        std::memcpy(&rec.abscissa, r + 4, 4);
        std::memcpy(&rec.total, r + 8, 4);
        std::memcpy(&rec.position, r + 12, 4);
        plungerLog.push_back(rec);
    }
    std::fclose(file);
    return 1;
}

float InterpolateLinear(const float* xs, const float* ys, int count, float x) {
    if (count <= 0 || !xs || !ys) return 0.0f;
    // Before the first and after the last point the end values hold: nothing outside the
    // points is read (a time that is no number, from a damaged file, is before the first).
    if (count == 1 || !(x > xs[0])) return ys[0];
    if (x > xs[count - 1]) return ys[count - 1];
    const int i = static_cast<int>(std::lower_bound(xs, xs + count, x) - xs);
    return (x - xs[i - 1]) / (xs[i] - xs[i - 1] + 1e-10f) * (ys[i] - ys[i - 1]) + ys[i - 1];
}

float CResultProject::PlungerTipPosition(int key, float time) const {
    std::vector<float> xs, ys;
    for (const PlungerLogRecord& r : plungerLog)
        if (r.key == key) {
            xs.push_back(r.abscissa);
            ys.push_back(r.position);
        }
    return InterpolateLinear(xs.data(), ys.data(), static_cast<int>(xs.size()), time) * 10.0f;
}

int CResultProject::CopyMeshFileTo(const std::string& destination) const {
    const std::string path = FindMeshFile(GetDirectory(), m_name, m_packed);
    return !path.empty() && CopyResultFileUnpacked(path, destination) ? 1 : 0;
}

int CResultProject::CopyCutCellFileTo(const std::string& destination) const {
    const std::string path = FindCutCellFile(GetDirectory(), m_name, m_packed);
    return !path.empty() && CopyResultFileUnpacked(path, destination) ? 1 : 0;
}

CDirection CDirectionOfProject() {
    return theResultProject ? theResultProject->tiltSeries : CDirection();
}

CDirection CDirectionCentrifugalOfProject() {
    return theResultProject ? theResultProject->centrifugalSeries : CDirection();
}

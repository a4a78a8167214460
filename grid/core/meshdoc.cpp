#include "grid/core/meshdoc.h"

#include "common/io/filezif.h"
#include "common/io/meshcheck.h"
#include "common/io/savestamp.h"
#include "common/io/zifin.h"
#include "libs/tnshapes/tnshapes.h"
#include "platform/base/fileio.h"
#include "platform/base/text.h"
#include "setup/mesh/meshfile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace tn::grid {

namespace fs = std::filesystem;

namespace {

bool WriteAll(ZIF_FILE* f, const void* p, size_t n) {
    return ZifWrite(p, 1, n, f) == n;
}

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

// The project path as tnshapes takes it: wide characters holding code points.
std::wstring WideOf(const fs::path& path) {
    const std::u16string utf16 = tn::Utf8ToUtf16(path.string());
    std::wstring out;
    for (size_t i = 0; i < utf16.size(); ++i) {
        uint32_t c = utf16[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        out += wchar_t(c);
    }
    return out;
}

// Why the project file the geometry reader refused is damaged or unreadable; empty when it is
// only older than the reader takes (a version text that reads as a number).
std::string ProjectFault(const fs::path& project, int loadResult) {
    if (::access(project.c_str(), R_OK) != 0) return std::string("it cannot be read: ") + std::strerror(errno);
    tn::ZifIn in(project.string());
    if (!in) return "its container cannot be read";
    if (!in.CheckLayout()) return "its container's blocks are damaged";
    char text[256] = {};
    if (!in.Read(text, sizeof text)) return "the file ends in its version text";
    if (loadResult != 2) return "its entities cannot be read";
    // The reader's own rule: a version text is the number it starts with.
    const std::string_view v(text, strnlen(text, sizeof text));
    std::size_t at = 0;
    while (at < v.size() && (v[at] == ' ' || v[at] == '\t')) ++at;
    if (at < v.size() && v[at] == '+') ++at;
    double number = 0;
    const auto r = std::from_chars(v.data() + at, v.data() + v.size(), number);
    if (r.ec != std::errc() || !(number > 0)) return "its version text holds no version";
    return {};
}

} // namespace

struct CMEDocCore::Contents {
    std::vector<MeshEntityRecord> entities;
    std::unique_ptr<COrtho> grid = std::make_unique<COrtho>();
    std::array<float, 3> origin{0, 0, 0};
    int32_t mouldFlag = 0, mouldValue = 0, unitSystem = 0, entityCount = 0;
    std::string tag, stamp;
};

CMEDocCore::CMEDocCore() = default;
CMEDocCore::~CMEDocCore() = default;

void CMEDocCore::Clear() {
    selectedEntities.clear();
    entities.clear();
    grid.reset();
    entityPool.reset();
    entityCount = 0;
}

bool CMEDocCore::ReadMeshFile(tn::ZifIn& in, Contents& c, const std::function<void(int32_t, int32_t)>& progress,
                              std::string* error) {
    char tag[6];
    int32_t head[3];
    if (!in.Read(tag, 6) || !in.Read(head, sizeof head)) return Fail(error, "the file ends in its header");
    c.tag.assign(tag, 6);
    c.entityCount = head[1];
    c.unitSystem = head[2];
    // A unit word no run takes is refused like the grid's own faults: a save would carry it on.
    if (std::string why = tn::MeshUnitFault(head[2]); !why.empty()) return Fail(error, why);
    std::string why;
    COrtho& g = *c.grid;
    const auto rows = [&](int32_t i) {
        if (progress) progress(i + 1, g.n[0]);
    };
    if (!g.Read(in, rows, &why)) return Fail(error, "grid: " + why);

    int32_t counts[2];
    if (!in.Read(counts, sizeof counts)) return Fail(error, "the file ends before the entity list");
    const int64_t left = in.Length() - in.Pos();
    for (int32_t n : counts)
        if (n < 0 || int64_t(n) * kEntityRecordBytes > left)
            return Fail(error, "entity list: a count the file cannot hold");
    c.entityCount = counts[1];
    c.entities.clear();
    c.entities.reserve(size_t(counts[1]) + 1);
    c.entities.push_back(AirRecord());
    for (int32_t r = 0; r < counts[1]; ++r) {
        char record[kEntityRecordBytes];
        if (!in.Read(record, sizeof record)) return Fail(error, "the file ends in the entity records");
        MeshEntityRecord e;
        std::memcpy(&e.number, record, 4);
        std::memcpy(&e.mainType, record + 4, 4);
        std::memcpy(&e.subType, record + 8, 4);
        e.typeName = tn::ReadNameField(record + 12, 256);
        e.name = tn::ReadNameField(record + 268, 256);
        std::memcpy(&e.colour, record + 524, 4);
        c.entities.push_back(std::move(e));
    }
    std::stable_sort(c.entities.begin() + 1, c.entities.end(),
                     [](const MeshEntityRecord& a, const MeshEntityRecord& b) { return a.number < b.number; });
    // The table is indexed by number everywhere (drawing, locks, the status line).
    for (size_t i = 1; i < c.entities.size(); ++i)
        if (c.entities[i].number != int32_t(i))
            return Fail(error, "entity list: the entity numbers are not 1 to " + std::to_string(counts[1]));

    if (!in.Read(&c.mouldFlag, 4)) return Fail(error, "the file ends before the mould record");
    if (c.mouldFlag == 1 && !in.Read(&c.mouldValue, 4)) return Fail(error, "the file ends in the mould record");
    // A file older than the origin field starts at 0, not where the previous file did.
    c.origin = {0, 0, 0};
    if (c.tag.compare(0, 6, kMeshFileTag) >= 0 && !in.Read(c.origin.data(), 12))
        return Fail(error, "the file ends in the domain origin");
    if (c.grid->ReadAdvancedBlock(in) == COrtho::Advanced::kDamaged)
        return Fail(error, "advanced mesh: the file ends in its cells");
    const int64_t rest = std::min<int64_t>(in.Length() - in.Pos(), 64);
    std::string trailer(size_t(std::max<int64_t>(rest, 0)), '\0');
    if (rest > 0 && in.Read(trailer.data(), trailer.size())) c.stamp = ParseSaveStampText(trailer);

    const int32_t limit = int32_t(c.entities.size()) - 1;
    const std::vector<int32_t>& cells = c.grid->Cells();
    const auto bad = std::find_if(cells.begin(), cells.end(), [limit](int32_t v) { return v < 0 || v > limit; });
    if (bad != cells.end())
        return Fail(error, "cells: the value " + std::to_string(*bad) + " names no entity (there are " +
                               std::to_string(limit) + ")");
    return true;
}

CMEDocCore::OpenReport CMEDocCore::Open(const fs::path& path, const std::function<void(int32_t, int32_t)>& progress) {
    OpenReport report;
    tn::ZifIn in(path.string());
    if (!in) {
        report.error = path.string() + ": the file cannot be opened";
        return report;
    }
    Contents c;
    std::string why;
    if (!ReadMeshFile(in, c, progress, &why)) {
        report.error = path.string() + ": " + why;
        return report;
    }
    const int32_t compressed = in.Compressed() ? 1 : 0;
    in.Close();

    selectedEntities.clear();
    entityPool.reset();
    entities = std::move(c.entities);
    grid = std::move(c.grid);
    compressedFormat = compressed;
    domainOrigin = c.origin;
    mouldFlag = c.mouldFlag;
    mouldValue = c.mouldFlag == 1 ? c.mouldValue : 0;
    unitSystem = c.unitSystem;
    entityCount = c.entityCount;
    versionTag = c.tag;
    saveStamp = c.stamp;
    // Node coordinates become model coordinates, those of the geometry in the project file.
    grid->Translate(domainOrigin);

    const fs::path project = ProjectPathFor(path, compressedFormat);
    // What a save of this mesh that was killed left beside it; not while the pre-processor
    // holds the project (its save of the set may be under way).
    tn::RemoveStaleTemporaries(path, project);
    std::error_code ec;
    if (fs::exists(project, ec)) {
        auto pool = std::make_unique<CEntityPool>();
        const int loaded = pool->loadEntities(WideOf(project));
        if (loaded == 0) {
            entityPool = std::move(pool);
        } else {
            report.unreadableProject = project.string();
            report.projectFault = ProjectFault(project, loaded);
        }
    }
    report.opened = true;
    return report;
}

bool CMEDocCore::WriteMeshFile(ZIF_FILE* f) const {
    const int32_t count = int32_t(entities.size()) - 1;
    const int32_t head[3] = {0, count, unitSystem};
    if (!WriteAll(f, kMeshFileTag, 6) || !WriteAll(f, head, sizeof head) || !grid->Write(f)) return false;
    const int32_t counts[2] = {count, count};
    if (!WriteAll(f, counts, sizeof counts)) return false;
    for (size_t i = 1; i < entities.size(); ++i) {
        const MeshEntityRecord& e = entities[i];
        char record[kEntityRecordBytes] = {};
        std::memcpy(record, &e.number, 4);
        std::memcpy(record + 4, &e.mainType, 4);
        std::memcpy(record + 8, &e.subType, 4);
        tn::WriteNameField(e.typeName, record + 12, 256);
        tn::WriteNameField(e.name, record + 268, 256);
        std::memcpy(record + 524, &e.colour, 4);
        if (!WriteAll(f, record, sizeof record)) return false;
    }
    if (mouldFlag == 1) {
        const int32_t mould[2] = {1, mouldValue};
        if (!WriteAll(f, mould, sizeof mould)) return false;
    } else {
        const int32_t none = 0;
        if (!WriteAll(f, &none, 4)) return false;
    }
    if (!WriteAll(f, domainOrigin.data(), 12) || !grid->WriteAdvancedBlock(f)) return false;
    if (!saveStamp.empty()) {
        const std::string stamp = SaveStampText(saveStamp);
        if (!WriteAll(f, stamp.data(), stamp.size())) return false;
    }
    return true;
}

bool CMEDocCore::Save(const fs::path& path, std::string* error) const {
    if (!grid || grid->Empty()) return Fail(error, "there is no mesh to save");
    // What the open refuses is never written either: no edit carries a bad width or unit on.
    std::string why = tn::MeshUnitFault(unitSystem);
    if (why.empty()) why = tn::MeshCountsFault(grid->n[0], grid->n[1], grid->n[2]);
    static const char* const kAxis[3] = {"x", "y", "z"};
    for (int a = 0; a < 3 && why.empty(); ++a)
        if (grid->size[a].size() >= size_t(grid->n[a]))
            why = tn::MeshWidthsFault(grid->size[a].data(), grid->n[a], kAxis[a]);
    if (!why.empty()) return Fail(error, path.string() + ": not saved: " + why);
    ZIF_FILE* f = ZifOpenReplace(path, compressedFormat == 1 ? 1 : 0, 0);
    if (!f) return Fail(error, path.string() + ": the file cannot be created");
    if (!WriteMeshFile(f)) {
        ZifAbandon(f);
        return Fail(error, path.string() + ": the file could not be written");
    }
    if (ZifClose(f) != 0) return Fail(error, path.string() + ": the file could not be written");
    return true;
}

fs::path CMEDocCore::ProjectPathFor(const fs::path& mesh, int compressed) {
    fs::path project = mesh;
    project.replace_extension(compressed == 1 ? ".gscx" : ".gsc");
    return project;
}

fs::path CMEDocCore::ConvertedPath(const fs::path& mesh, int format) {
    fs::path converted = mesh;
    converted.replace_extension(format == 1 ? ".mshx" : ".msh");
    return converted;
}

bool CMEDocCore::Convert(int format, const fs::path& oldPath, fs::path& newPath, std::string* error) {
    const int32_t previous = compressedFormat;
    compressedFormat = format == 1 ? 1 : 0;
    newPath = ConvertedPath(oldPath, compressedFormat);
    if (!Save(newPath, error)) {
        compressedFormat = previous;
        return false;
    }
    // A file that already bore the new extension was just rewritten in place: it must stay.
    std::error_code ec;
    if (!fs::equivalent(oldPath, newPath, ec) && !ec) fs::remove(oldPath, ec);
    return true;
}

bool CMEDocCore::AnyLocked() const {
    return std::any_of(entities.begin(), entities.end(), [](const MeshEntityRecord& e) { return e.locked != 0; });
}

void CMEDocCore::UnlockAll() {
    for (MeshEntityRecord& e : entities)
        e.locked = 0;
}

} // namespace tn::grid

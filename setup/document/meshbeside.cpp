/*
 * Compares the mesh file beside a project with the mesh in memory and tells whether it is the
 * same, edited, damaged or from another save. The file is read front to back, and each part is
 * checked before the next relies on it. Damage is therefore reported ahead of a foreign stamp, and
 * cells are compared only once grid and stamp match. CheckMeshBeside acts on the result, and the
 * signature lets the document notice a new save without reading the file.
 */
#include "setup/document/meshbeside.h"

#include "common/io/meshcheck.h"
#include "common/io/savestamp.h"
#include "common/io/zifin.h"
#include "setup/mesh/meshfile.h"
#include "setup/mesh/orthomesh.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

// Size and modification time in nanoseconds: 2 s and 5 ns give 2000000005. A file that cannot be
// queried gives the default signature.
MeshFileSignature SignatureOf(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    return {int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Cells are handed back only for an edited file. A path that does not exist returns the result in
// its initial state.
MeshBeside ReadMeshBeside(const fs::path& file, const COrthoMesh& mesh, const std::string& stamp) {
    MeshBeside r;
    std::error_code ec;
    if (!fs::exists(file, ec)) return r;
    // Clears the cells because the later checks fail after they have been filled.
    auto damaged = [&](const std::string& why) {
        r.state = MeshBeside::State::kDamaged;
        r.why = why;
        r.cells.clear();
        return r;
    };
    if (!fs::is_regular_file(file, ec)) return damaged("it is not a file");
    if (::access(file.c_str(), R_OK) != 0)
        return damaged(std::string("it cannot be read: ") + std::strerror(errno));
    tn::ZifIn in(file.string());
    if (!in || !in.CheckLayout()) return damaged("its compressed container is damaged");
    char tag[6];
    int32_t head[3], counts[3];
    if (!in.Read(tag, 6) || !in.Read(head, sizeof head) || !in.Read(counts, sizeof counts))
        return damaged("the file ends in its header");
    // The tag is compared as text further down; six digits on both sides make that order the
    // numeric one.
    if (!std::all_of(tag, tag + 6, [](char c) { return c >= '0' && c <= '9'; }))
        return damaged("its version tag is not six digits");
    if (const std::string why = tn::MeshUnitFault(head[2]); !why.empty()) return damaged(why);
    if (const std::string why = tn::MeshCountsFault(counts[0], counts[1], counts[2]); !why.empty())
        return damaged(why);
    // The caller copies the cells by the project's own indices, so the counts must agree exactly.
    if (counts[0] != mesh.n[0] || counts[1] != mesh.n[1] || counts[2] != mesh.n[2])
        return damaged("its grid of " + std::to_string(counts[0]) + " x " + std::to_string(counts[1]) +
                       " x " + std::to_string(counts[2]) + " cells is not the project's of " +
                       std::to_string(mesh.n[0]) + " x " + std::to_string(mesh.n[1]) + " x " +
                       std::to_string(mesh.n[2]));
    static const char* const kAxis[3] = {"x", "y", "z"};
    for (int a = 0; a < 3; ++a) {
        std::vector<float> sizes(static_cast<size_t>(counts[a]));
        if (!in.Read(sizes.data(), 4 * sizes.size())) return damaged("the file ends in its cell sizes");
        if (const std::string why = tn::MeshWidthsFault(sizes.data(), counts[a], kAxis[a]); !why.empty())
            return damaged(why);
        // Compared bit for bit, without tolerance.
        if (std::memcmp(sizes.data(), mesh.size[a].data(), 4 * sizes.size()) != 0)
            return damaged(std::string("its cell sizes along ") + kAxis[a] + " are not the project's");
    }
    const uint64_t cellCount = mesh.interiorCellCount();
    // Checked before allocating, at one byte per cell: a 4 x 3 x 2 grid needs 24 more bytes.
    if (uint64_t(std::max<int64_t>(in.Length() - in.Pos(), 0)) < cellCount)
        return damaged("the file ends in its cells");
    std::vector<uint8_t> bytes(cellCount);
    if (!in.Read(bytes.data(), bytes.size())) return damaged("the file ends in its cells");
    int32_t entities[2];
    if (!in.Read(entities, sizeof entities)) return damaged("the file ends before its entity list");
    const int32_t limit = entities[1];
    // Widened to 64 bits first, since 5,000,000 records of 528 bytes would overflow 32.
    if (entities[1] < 0 || int64_t(entities[1]) * 528 > in.Length() - in.Pos())
        return damaged("its entity list holds more records than the file");
    if (!in.SeekTo(in.Pos() + int64_t(entities[1]) * 528)) return damaged("the file ends in its entity list");
    int32_t shell = 0;
    if (!in.Read(&shell, 4)) return damaged("the file ends before its mould record");
    float skip[4];
    const bool origin = std::string(tag, 6) >= kMeshFileTag;
    // Reads 0, 4, 12 or 16 bytes; `skip` holds just the largest case.
    if (!in.Read(skip, (shell == 1 ? 4 : 0) + (origin ? 12 : 0)))
        return damaged("the file ends in its mould record");
    r.cells.assign(bytes.begin(), bytes.end());
    // The wide numbers, when the block stands there; it holds every number the bytes cut off.
    const int64_t at = in.Pos();
    char marker[8];
    if (in.Length() - at >= 8 && in.Read(marker, 8) && std::memcmp(marker, kAdvMeshMarker, 8) == 0) {
        // Dividing what is left avoids overflow in 4 * cellCount.
        if (uint64_t(in.Length() - in.Pos()) / 4 < cellCount)
            return damaged("the file ends in its wide cell numbers");
        if (!in.Read(r.cells.data(), 4 * cellCount)) return damaged("the file ends in its wide cell numbers");
    } else {
        // Without the block, the bytes tried as a marker belong to the trailer, so reading resumes
        // before them.
        in.SeekTo(at);
    }
    // Zero and the limit itself are allowed: with two entities, 0, 1 and 2 pass and 3 is damage.
    for (int32_t v : r.cells)
        if (v < 0 || v > limit)
            return damaged("a cell names entity " + std::to_string(v) + " of " + std::to_string(limit));
    const int64_t rest = std::min<int64_t>(in.Length() - in.Pos(), 64);
    std::string trailer(size_t(std::max<int64_t>(rest, 0)), '\0');
    if (rest > 0 && !in.Read(trailer.data(), trailer.size())) return damaged("its last bytes cannot be read");
    const std::string fileStamp = ParseSaveStampText(trailer);
    // A project without a stamp matches no file, not even one that has none either.
    if (stamp.empty() || fileStamp != stamp) {
        r.state = MeshBeside::State::kOtherSave;
        r.why = fileStamp.empty() ? "none" : fileStamp;
        r.cells.clear();
        return r;
    }
    // k runs fastest, the order in which CheckMeshBeside copies the cells; the two loops must stay
    // alike.
    size_t c = 0;
    for (int32_t i = 0; i < mesh.n[0]; ++i)
        for (int32_t j = 0; j < mesh.n[1]; ++j)
            for (int32_t k = 0; k < mesh.n[2]; ++k, ++c)
                if (mesh.cellAt(i, j, k) != r.cells[c]) ++r.changed;
    r.state = r.changed > 0 ? MeshBeside::State::kEdited : MeshBeside::State::kSame;
    if (r.changed == 0) r.cells.clear();
    return r;
}

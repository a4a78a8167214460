#include "view/document/streamseeds.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "view/document/postdoccore.h"
#include "view/document/streamline.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"

namespace fs = std::filesystem;

namespace tn::view {

namespace {

bool SameCell(const CPostDocCore::StreamSeed& s, int i, int j, int k) {
    return s.i == i && s.j == j && s.k == k;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The seed file as written, else a case-blind match in its folder.
std::string ExistingSeedFile() {
    const std::string path = StreamlineSeedPath();
    if (path.empty()) return {};
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return path;
    const fs::path p(path);
    const std::string name = p.filename().string();
    for (fs::directory_iterator it(p.parent_path(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && EqualsNoCase(it->path().filename().string(), name))
            return it->path().string();
    return {};
}

// A cell that seeds can be in: inside the grid and of a cast entity.
bool Seedable(const CResultProject& p, int i, int j, int k) {
    const CMesh* m = p.mesh.get();
    if (!m || i < 0 || j < 0 || k < 0 || i >= m->nx || j >= m->ny || k >= m->nz) return false;
    return p.entitySet && p.entitySet->TypeOf(m->EntityAt(i, j, k)) == 1;
}

} // namespace

std::string StreamlineSeedPath() {
    const CResultProject* p = theResultProject;
    if (!p || p->GetPath().empty()) return {};
    return fs::path(p->GetPath()).replace_extension(".sts").string();
}

int AddStreamlineSeeds(CPostDocCore& doc, int& contactCount, int& seedCount, int fromEntity, int toEntity,
                       int kind, int skip, int countOnly, int append) {
    contactCount = seedCount = 0;
    if (!countOnly && !append) {
        doc.m_streamSeeds.clear();
        ClearStreamlines(doc);
    }
    const CResultProject* p = theResultProject;
    const CMesh* m = p ? p->mesh.get() : nullptr;
    std::vector<CPostDocCore::StreamSeed> result;
    if (m && m->nx > 0 && m->ny > 0 && m->nz > 0) {
        const int nx = m->nx, ny = m->ny, nz = m->nz;
        skip = std::max(1, skip);
        static const int kDir[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        std::vector<CPostDocCore::StreamSeed> contact;
        for (const MeshCastCell& c : m->castCells) {
            if (m->EntityAt(c.x, c.y, c.z) != fromEntity) continue;
            for (const auto& d : kDir)
                if (m->EntityAt(c.x + d[0], c.y + d[1], c.z + d[2]) == toEntity) {
                    contact.push_back({c.x, c.y, c.z});
                    break;
                }
        }
        contactCount = int(contact.size());
        std::vector<int32_t> xy(size_t(nx) * ny, -1), yz(size_t(ny) * nz, -1), zx(size_t(nz) * nx, -1);
        int cxy = 0, cyz = 0, czx = 0;
        for (const auto& c : contact) {
            int32_t& a = xy[size_t(c.i) + size_t(nx) * c.j];
            if (a == -1) a = c.k, ++cxy;
            int32_t& b = yz[size_t(c.j) + size_t(ny) * c.k];
            if (b == -1) b = c.i, ++cyz;
            int32_t& d = zx[size_t(c.k) + size_t(nz) * c.i];
            if (d == -1) d = c.j, ++czx;
        }
        if (kind == 2) {
            result = contact;
        } else if (cxy > cyz && czx < cxy) {
            for (int i = 0; i < nx; i += skip)
                for (int j = 0; j < ny; j += skip)
                    if (const int32_t k = xy[size_t(i) + size_t(nx) * j]; k >= 0) result.push_back({i, j, k});
        } else if (cyz >= cxy && czx < cyz) {
            for (int j = 0; j < ny; j += skip)
                for (int k = 0; k < nz; k += skip)
                    if (const int32_t i = yz[size_t(j) + size_t(ny) * k]; i >= 0) result.push_back({i, j, k});
        } else {
            for (int k = 0; k < nz; k += skip)
                for (int i = 0; i < nx; i += skip)
                    if (const int32_t j = zx[size_t(k) + size_t(nz) * i]; j >= 0) result.push_back({i, j, k});
        }
    }
    seedCount = int(result.size());
    if (countOnly) return 1;
    for (const auto& s : result) {
        if (append && std::any_of(doc.m_streamSeeds.begin(), doc.m_streamSeeds.end(),
                                  [&](const auto& t) { return SameCell(t, s.i, s.j, s.k); }))
            continue;
        doc.m_streamSeeds.push_back(s);
    }
    SaveStreamlineSeeds(doc);
    return 1;
}

void ToggleStreamlineSeed(CPostDocCore& doc, int i, int j, int k) {
    const CResultProject* p = theResultProject;
    const CMesh* m = p ? p->mesh.get() : nullptr;
    if (!m || i < 0 || j < 0 || k < 0 || i >= m->nx || j >= m->ny || k >= m->nz) return;
    const int e = m->EntityAt(i, j, k);
    if (!p->entitySet || p->entitySet->TypeOf(e) != 1) {
        tn::DebugOut("not cast\n");
        return;
    }
    if (e < 0 || size_t(e) >= doc.m_pEntityVisible.size() || doc.m_pEntityVisible[size_t(e)] == 0) {
        tn::DebugOut("invisible\n");
        return;
    }
    auto& seeds = doc.m_streamSeeds;
    const auto it =
        std::find_if(seeds.begin(), seeds.end(), [&](const auto& s) { return SameCell(s, i, j, k); });
    if (it != seeds.end()) {
        seeds.erase(it);
        tn::DebugOutF(" %d, %d, %d removed.\n", i, j, k);
    } else {
        seeds.push_back({i, j, k});
        tn::DebugOutF(" %d, %d, %d added.\n", i, j, k);
    }
    SaveStreamlineSeeds(doc);
    ClearStreamlines(doc);
    RecomputeStreamlines(doc);
}

void ClearStreamlineSeeds(CPostDocCore& doc) {
    doc.m_streamSeeds.clear();
    ClearStreamlines(doc);
    RecomputeStreamlines(doc);
    // The file goes too, or the cleared seeds would return with the next opening.
    SaveStreamlineSeeds(doc);
    doc.UpdateAllViews(0);
}

int SaveStreamlineSeeds(const CPostDocCore& doc) {
    const std::string path = StreamlineSeedPath();
    if (path.empty()) return 0;
    if (doc.m_streamSeeds.empty()) {
        std::error_code ec;
        const std::string existing = ExistingSeedFile();
        if (!existing.empty()) fs::remove(existing, ec);
        return ec ? 0 : 1;
    }
    CSafePtr<CElem> root(XmlAddElement("TARNOVALIS", nullptr));
    CElem* list = XmlAddElement("StreamlineSeeds", root.get());
    for (const auto& s : doc.m_streamSeeds) {
        CElem* e = XmlAddElement("index3", list);
        XmlSetIntAttr(e, "x", s.i);
        XmlSetIntAttr(e, "y", s.j);
        XmlSetIntAttr(e, "z", s.k);
    }
    return root->Save(path) ? 1 : 0;
}

int LoadStreamlineSeeds(CPostDocCore& doc) {
    const std::string path = ExistingSeedFile();
    const CResultProject* p = theResultProject;
    if (path.empty() || !p) return 0;
    CSafePtr<CElem> root(CElem::Load(path));
    if (!root || !EqualsNoCase(root->GetName(), "TARNOVALIS")) return 0;
    const CElem* list = root->FindChild("StreamlineSeeds");
    if (!list) return 0;
    doc.m_streamSeeds.clear();
    int dropped = 0;
    for (const CElem* e : list->GetChildren()) {
        int32_t i = 0, j = 0, k = 0;
        if (!ReadIntAttr(e, "x", i) || !ReadIntAttr(e, "y", j) || !ReadIntAttr(e, "z", k)) continue;
        if (!Seedable(*p, i, j, k)) {
            ++dropped;
            continue;
        }
        doc.m_streamSeeds.push_back({i, j, k});
    }
    if (dropped) tn::DebugOutF("%d streamline seeds outside the cast dropped\n", dropped);
    ClearStreamlines(doc);
    RecomputeStreamlines(doc);
    doc.UpdateAllViews(0);
    return 1;
}

} // namespace tn::view

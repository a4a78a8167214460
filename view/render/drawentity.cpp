#include "view/render/drawentity.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/gl/glapi.h"
#include "view/document/legend.h"
#include "view/document/postdoccore.h"
#include "view/document/preference.h"
#include "view/document/staterecords.h"
#include "view/results/mesh.h"
#include "view/results/particles.h"
#include "view/results/resultproject.h"

namespace tn::view {

namespace {

constexpr int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
constexpr int kFaceCorners[6][4] = {{1, 2, 6, 5}, {3, 7, 6, 2}, {4, 5, 6, 7},
                                    {0, 4, 7, 3}, {0, 1, 5, 4}, {0, 3, 2, 1}};
constexpr int kFaceDir[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};

// The ring of each face: for corner n of the face, slots 2n, 2n + 1 and 2n + 2 (slot 8 being
// slot 0) hold the in-layer cells touching it: the edge neighbour shared with the corner
// before, the diagonal one and the edge neighbour shared with the corner after.
struct RingTable {
    int offset[6][8][3];
    RingTable() {
        for (int f = 0; f < 6; ++f) {
            const int axis = f % 3;
            int sign[4][3];
            for (int n = 0; n < 4; ++n)
                for (int a = 0; a < 3; ++a)
                    sign[n][a] = a == axis ? 0 : (kCorner[kFaceCorners[f][n]][a] ? 1 : -1);
            for (int n = 0; n < 4; ++n) {
                const int* here = sign[n];
                const int* prev = sign[(n + 3) % 4];
                int* before = offset[f][2 * n];
                int* diagonal = offset[f][2 * n + 1];
                for (int a = 0; a < 3; ++a) {
                    diagonal[a] = here[a];
                    before[a] = here[a] == prev[a] ? here[a] : 0;
                }
            }
        }
    }
};
const RingTable kRing;

// FNV-1a over the bytes of the key parts.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    template <class T> Hash& Add(const T& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof v; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
        return *this;
    }
    Hash& AddVector(const std::vector<int32_t>& v) {
        for (int32_t x : v)
            Add(x);
        return Add(v.size());
    }
};

void SetColor(uint32_t c) {
    glColor3ub(GetRValue(c), GetGValue(c), GetBValue(c));
}

uint32_t SystemTicks() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Push3(std::vector<float>& v, float x, float y, float z) {
    v.push_back(x);
    v.push_back(y);
    v.push_back(z);
}

void PushColor(std::vector<uint8_t>& c, uint32_t rgb, uint8_t a = 255) {
    c.push_back(GetRValue(rgb));
    c.push_back(GetGValue(rgb));
    c.push_back(GetBValue(rgb));
    c.push_back(a);
}

} // namespace

uint32_t (*CDrawEntity::TickSource)() = SystemTicks;

CDrawEntity::CDrawEntity(CPostDocCore* document, const DrawViewRef& view, const CMesh* mesh)
    : m_pDoc(document), m_view(view), m_pMesh(mesh) {
    RefreshTypes();
}

CDrawEntity::~CDrawEntity() = default;

void CDrawEntity::SetValueMapping(float maximum, float minimum, float range, float texUpper, float texLower,
                                  float texSpan) {
    if (maximum != m_fMaximum || minimum != m_fMinimum || range != m_fRange || texUpper != m_fTexUpper ||
        texLower != m_fTexLower || texSpan != m_fTexSpan)
        ++m_texGeneration;
    m_fMaximum = maximum;
    m_fMinimum = minimum;
    m_fRange = range;
    m_fTexUpper = texUpper;
    m_fTexLower = texLower;
    m_fTexSpan = texSpan;
}

// ---- lookups ------------------------------------------------------------------------------

void CDrawEntity::RefreshTypes() {
    const CResultProject* p = theResultProject;
    const CEntitySet* set = p ? p->entitySet.get() : nullptr;
    const int n = set ? set->GetCount() : 0;
    m_entityType.assign(size_t(n) + 1, int8_t(-1));
    for (int e = 1; e <= n; ++e)
        m_entityType[size_t(e)] = int8_t(std::clamp(set->TypeOf(e), -1, 127));
}

int CDrawEntity::EntityOfCell(int i, int j, int k) const {
    return m_pMesh->EntityAt(i, j, k);
}

int CDrawEntity::TypeOfCell(int i, int j, int k) const {
    const int e = m_pMesh->EntityAt(i, j, k);
    // Entity 0 is no entity: the halo and empty cells belong to no shown volume.
    return e > 0 && size_t(e) < m_entityType.size() ? m_entityType[size_t(e)] : -1;
}

bool CDrawEntity::EntityShown(int e) const {
    return e > 0 && size_t(e) < m_pDoc->m_pEntityVisible.size() && m_pDoc->m_pEntityVisible[size_t(e)] != 0;
}

int CDrawEntity::EntityDisplay(int e) const {
    return e > 0 && size_t(e) < m_pDoc->m_pEntityDisplay.size() ? m_pDoc->m_pEntityDisplay[size_t(e)] : 0;
}

uint64_t CDrawEntity::DocumentKey(float threshold, int invert, int mode) const {
    Hash h;
    h.Add(m_nGeneration)
        .Add(m_pMesh)
        .Add(m_pDoc->m_pValue)
        .Add(m_pDoc->m_pVOF)
        .Add(m_pDoc->m_pDisplayFraction)
        .Add(m_pDoc->m_nMainType)
        .Add(m_pDoc->m_nResultType)
        .Add(m_pDoc->m_nFrame)
        .Add(threshold)
        .Add(invert)
        .Add(mode)
        .Add(theResultProject)
        .AddVector(m_pDoc->m_pEntityVisible)
        .AddVector(m_pDoc->m_pEntityDisplay);
    return h.h;
}

void CDrawEntity::FaceCorners(int i, int j, int k, int face, const float* plane, float out[4][3]) const {
    const float* node[3] = {m_pMesh->NodeArray(0), m_pMesh->NodeArray(1), m_pMesh->NodeArray(2)};
    const int at[3] = {i, j, k};
    const int axis = face % 3;
    for (int n = 0; n < 4; ++n) {
        const int* c = kCorner[kFaceCorners[face][n]];
        for (int a = 0; a < 3; ++a)
            out[n][a] = node[a][at[a] + c[a]];
        if (plane && face < 3) out[n][axis] = *plane;
    }
}

// ---- corner values ------------------------------------------------------------------------

namespace {
// The neighbour rule of the face being prepared.
struct CornerRule {
    int cellType = 0;
    float threshold = 0.0f;
    int invert = 0;
    GridArray display = nullptr;
    GridArray value = nullptr;
};
thread_local CornerRule g_rule;
} // namespace

int CDrawEntity::CornerValues(GridArray display, GridArray value, int i, int j, int k, int face,
                              float threshold, int invert, const float* plane) {
    const int c = TypeOfCell(i, j, k);
    if (!value || (c == 1 && !display)) return 0;
    if (plane && face > 2) return 0;
    g_rule = CornerRule{c, threshold, invert, display, value};
    for (float& s : m_ring)
        s = kNoValue;
    m_fCenterValue = value[i][j][k].f;
    m_nFace = face;
    for (int s = 0; s < 8; ++s) {
        const int* o = kRing.offset[face][s];
        NeighbourValue(i + o[0], j + o[1], k + o[2], s);
    }
    FaceCorners(i, j, k, face, plane, m_corners);
    return 1;
}

void CDrawEntity::NeighbourValue(int i, int j, int k, int slot) {
    const CornerRule& r = g_rule;
    const int t = TypeOfCell(i, j, k);
    bool counts;
    if (r.cellType == 1)
        counts = t == 1 && Passes(r.display[i][j][k].f, r.threshold, r.invert);
    else
        counts = t == r.cellType && t >= 0;
    if (counts) m_ring[slot] = r.value[i][j][k].f;
}

void CDrawEntity::EmitFace(DrawBatch& batch) {
    const int* d = kFaceDir[m_nFace];
    for (int n = 0; n < 4; ++n) {
        float sum = m_fCenterValue;
        int count = 1;
        for (int s : {2 * n, 2 * n + 1, (2 * n + 2) % 8})
            if (m_ring[s] != kNoValue) {
                sum += m_ring[s];
                ++count;
            }
        batch.values.push_back(sum / float(count));
        Push3(batch.vertices, m_corners[n][0], m_corners[n][1], m_corners[n][2]);
        Push3(batch.normals, float(d[0]), float(d[1]), float(d[2]));
    }
}

// ---- drawing helpers ----------------------------------------------------------------------

void CDrawEntity::UpdateTex(DrawBatch& batch) {
    batch.tex.resize(batch.values.size());
    const float lower = m_fTexLower, span = m_fTexSpan, range = m_fRange, minimum = m_fMinimum;
    for (size_t n = 0; n < batch.values.size(); ++n)
        batch.tex[n] = (batch.values[n] - minimum) * span / range + lower;
}

void CDrawEntity::DrawQuads(const DrawBatch& batch, bool textured, bool normals) {
    const size_t count = batch.Count();
    if (count == 0) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, batch.vertices.data());
    if (normals && batch.normals.size() == batch.vertices.size()) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, batch.normals.data());
    }
    if (textured && batch.tex.size() == count) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(1, GL_FLOAT, 0, batch.tex.data());
    }
    glDrawArrays(GL_QUADS, 0, GLsizei(count));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void CDrawEntity::DrawLines(const DrawBatch& batch, bool colours) {
    const size_t count = batch.Count();
    if (count == 0) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, batch.vertices.data());
    if (colours && batch.colors.size() == count * 4) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, batch.colors.data());
    }
    glDrawArrays(GL_LINES, 0, GLsizei(count));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// ---- surface pass -------------------------------------------------------------------------

void CDrawEntity::DrawCells() {
    m_counts.faces = m_counts.entityFaces = 0;
    if (!m_pMesh || !m_pDoc) return;
    CPostDocCore& d = *m_pDoc;
    m_pValueArray = d.m_pValue ? d.m_pValue : d.m_pVOF;
    m_pDisplayArray = d.m_pDisplayFraction;
    if (d.m_nMainType == MainType::kProgress) {
        DrawCellFaces(0, d.m_fCriticalValue,
                      d.m_nResultType == FinalType::kAirEntrapmentSequence ? !d.m_bInverse : d.m_bInverse);
        DrawEntitySurfaces();
        return;
    }
    if (d.m_nMainType != MainType::kFinal) return;
    switch (d.m_nResultType) {
    case FinalType::kFillingSequence:
    case FinalType::kSolidificationSequence:
    case FinalType::kReserved32:
    case FinalType::kOxideInclusion:
    case FinalType::kLeak:
        DrawCellFaces(2, 0.5f, d.m_bInverse);
        break;
    case FinalType::kAirEntrapmentSequence:
        DrawCellFaces(2, 0.5f, !d.m_bInverse);
        break;
    case FinalType::kSoldering:
        DrawCellFaces(2, 0.5f, d.m_bInverse);
        DrawEntitySurfaces();
        break;
    default:
        DrawCellFaces(1, 0.5f, d.m_bInverse);
        break;
    }
}

void CDrawEntity::DrawCellFaces(int mode, float threshold, int invert) {
    CPostDocCore& d = *m_pDoc;
    const GridArray value = m_pValueArray;
    const GridArray display = m_pDisplayArray;
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT, GL_FILL);
    const uint32_t sequence = CPreference::Instance().m_colSequence;
    bool textured = mode == 1 || (mode == 0 && !invert) || (mode == 2 && d.IsResultDrawable());
    // Faces without corner values are drawn plainly in the sequence colour.
    const bool plain = (mode == 0 && invert) || (mode == 2 && !value);
    if (plain) textured = false;

    const uint64_t key =
        Hash().Add(DocumentKey(threshold, invert, mode)).Add(plain).Add(value).Add(display).h;
    if (key != m_cellKey) {
        m_cellKey = key;
        m_cellTexGen = 0;
        RefreshTypes();
        m_cellFaces.Clear();
        const CResultProject* p = theResultProject;
        const int count = p && p->entitySet ? p->entitySet->GetCount() : 0;
        if (display) {
            for (int e = 1; e <= count; ++e) {
                if (size_t(e) >= m_entityType.size() || m_entityType[size_t(e)] != 1) continue;
                if (size_t(e) >= d.m_pEntityVisible.size() || d.m_pEntityVisible[size_t(e)] != 1) continue;
                if (EntityDisplay(e) != 2 || size_t(e) >= m_pMesh->entityCells.size()) continue;
                for (const MeshCellRecord& c : m_pMesh->entityCells[size_t(e)]) {
                    const int i = c.x, j = c.y, k = c.z;
                    if (!Passes(display[i][j][k].f, threshold, invert)) continue;
                    for (int f = 0; f < 6; ++f) {
                        const int ni = i + kFaceDir[f][0], nj = j + kFaceDir[f][1], nk = k + kFaceDir[f][2];
                        if (TypeOfCell(ni, nj, nk) == 1 && Passes(display[ni][nj][nk].f, threshold, invert))
                            continue;
                        if (plain) {
                            m_nFace = f;
                            FaceCorners(i, j, k, f, nullptr, m_corners);
                            for (int n = 0; n < 4; ++n) {
                                Push3(m_cellFaces.vertices, m_corners[n][0], m_corners[n][1],
                                      m_corners[n][2]);
                                Push3(m_cellFaces.normals, float(kFaceDir[f][0]), float(kFaceDir[f][1]),
                                      float(kFaceDir[f][2]));
                            }
                        } else if (CornerValues(display, value, i, j, k, f, threshold, invert, nullptr)) {
                            EmitFace(m_cellFaces);
                        }
                    }
                }
            }
        }
    }
    if (textured && m_cellTexGen != m_texGeneration) {
        UpdateTex(m_cellFaces);
        m_cellTexGen = m_texGeneration;
    }
    if (textured) {
        glEnable(GL_TEXTURE_1D);
        glColor3ub(255, 255, 255);
    } else {
        glDisable(GL_TEXTURE_1D);
        SetColor(sequence);
    }
    DrawQuads(m_cellFaces, textured, true);
    m_counts.faces = int64_t(m_cellFaces.Count() / 4);
    if (value || textured) glDisable(GL_TEXTURE_1D);
}

void CDrawEntity::DrawEntitySurfaces() {
    const GridArray value = m_pValueArray;
    glEnable(GL_TEXTURE_1D);
    glColor3ub(255, 255, 255);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT, GL_FILL);
    const uint64_t key = Hash().Add(DocumentKey(0.0f, 0, 100)).Add(value).h;
    if (key != m_entityKey) {
        m_entityKey = key;
        m_entityTexGen = 0;
        RefreshTypes();
        m_entityFaces.Clear();
        for (size_t e = 1; e < m_pMesh->entityFaces.size() && e < m_entityType.size(); ++e) {
            if (m_entityType[e] == 1 || !EntityShown(int(e)) || EntityDisplay(int(e)) != 2) continue;
            for (const MeshCellRecord& f : m_pMesh->entityFaces[e])
                if (f.w >= 0 && f.w < 6 && CornerValues(nullptr, value, f.x, f.y, f.z, f.w, 0.0f, 0, nullptr))
                    EmitFace(m_entityFaces);
        }
    }
    if (m_entityTexGen != m_texGeneration) {
        UpdateTex(m_entityFaces);
        m_entityTexGen = m_texGeneration;
    }
    DrawQuads(m_entityFaces, true, true);
    m_counts.entityFaces = int64_t(m_entityFaces.Count() / 4);
    glDisable(GL_TEXTURE_1D);
}

// ---- geometry passes ----------------------------------------------------------------------

void CDrawEntity::DrawOutlines() {
    if (!m_pMesh || !m_pDoc) return;
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    SetColor(CPreference::Instance().m_colEdge);
    const uint64_t key = Hash().Add(m_nGeneration).Add(m_pMesh).AddVector(m_pDoc->m_pEntityVisible).h;
    if (key != m_outlineKey) {
        m_outlineKey = key;
        m_outline.Clear();
        for (size_t e = 1; e < m_pMesh->entityEdges.size(); ++e) {
            if (!EntityShown(int(e))) continue;
            for (const MeshEdgeSegment& s : m_pMesh->entityEdges[e]) {
                Push3(m_outline.vertices, s.x1, s.y1, s.z1);
                Push3(m_outline.vertices, s.x2, s.y2, s.z2);
            }
        }
    }
    DrawLines(m_outline, false);
    m_counts.outlineSegments = int64_t(m_outline.Count() / 2);
    glEnable(GL_CULL_FACE);
    // Both sides: a back face left in line mode turns the overlays drawn later (the legend's
    // bar, which culling does not cover) into frames.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void CDrawEntity::DrawMeshLines() {
    if (!m_pMesh || !m_pDoc) return;
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    SetColor(CPreference::Instance().m_colMesh);
    const uint64_t key = Hash().Add(m_nGeneration).Add(m_pMesh).AddVector(m_pDoc->m_pEntityVisible).h;
    if (key != m_meshKey) {
        m_meshKey = key;
        m_meshLines.Clear();
        float c[4][3];
        for (size_t e = 1; e < m_pMesh->entityFaces.size(); ++e) {
            if (!EntityShown(int(e))) continue;
            for (const MeshCellRecord& f : m_pMesh->entityFaces[e]) {
                if (f.w < 0 || f.w > 5) continue;
                FaceCorners(f.x, f.y, f.z, f.w, nullptr, c);
                for (int n = 0; n < 4; ++n) {
                    const int m = (n + 1) % 4;
                    Push3(m_meshLines.vertices, c[n][0], c[n][1], c[n][2]);
                    Push3(m_meshLines.vertices, c[m][0], c[m][1], c[m][2]);
                }
            }
        }
    }
    DrawLines(m_meshLines, false);
    m_counts.meshSegments = int64_t(m_meshLines.Count() / 2);
}

void CDrawEntity::DrawTransparent() {
    if (!m_pMesh || !m_pDoc) return;
    const CPreference& pref = CPreference::Instance();
    const uint32_t edge = pref.m_colEdge;
    const int alpha = pref.m_nOpacity * 255 / 15;
    const uint64_t key = Hash().Add(m_nGeneration).Add(m_pMesh).AddVector(m_pDoc->m_pEntityVisible).h;
    if (key != m_shellKey) {
        m_shellKey = key;
        m_shell.Clear();
        float c[4][3];
        for (size_t e = 1; e < m_pMesh->entityFaces.size(); ++e) {
            if (!EntityShown(int(e))) continue;
            for (const MeshCellRecord& f : m_pMesh->entityFaces[e]) {
                if (f.w < 0 || f.w > 5) continue;
                FaceCorners(f.x, f.y, f.z, f.w, nullptr, c);
                for (int n = 0; n < 4; ++n) {
                    Push3(m_shell.vertices, c[n][0], c[n][1], c[n][2]);
                    Push3(m_shell.normals, float(kFaceDir[f.w][0]), float(kFaceDir[f.w][1]),
                          float(kFaceDir[f.w][2]));
                }
            }
        }
    }
    glColor4ub(GetRValue(edge), GetGValue(edge), GetBValue(edge), uint8_t(std::clamp(alpha, 0, 255)));
    // Pass 1 writes the depth of the shell, so that pass 2 blends only its nearest layer.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    DrawQuads(m_shell, false, true);
    glEnable(GL_LIGHTING);
    glDepthFunc(GL_LEQUAL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawQuads(m_shell, false, true);
    glDepthFunc(GL_LESS);
    m_counts.shellFaces = int64_t(m_shell.Count() / 4);
}

void CDrawEntity::DrawCellOutline(std::vector<float>& lines, const float p[4][3], int subdivided, int count) {
    for (int n = 0; n < 4; ++n) {
        const int m = (n + 1) % 4;
        Push3(lines, p[n][0], p[n][1], p[n][2]);
        Push3(lines, p[m][0], p[m][1], p[m][2]);
    }
    if (subdivided != 1) return;
    for (int s = 1; s < count; ++s) {
        const float a = float(s) / float(count), b = 1.0f - a;
        Push3(lines, a * p[0][0] + b * p[1][0], a * p[0][1] + b * p[1][1], a * p[0][2] + b * p[1][2]);
        Push3(lines, a * p[3][0] + b * p[2][0], a * p[3][1] + b * p[2][1], a * p[3][2] + b * p[2][2]);
        Push3(lines, a * p[1][0] + b * p[2][0], a * p[1][1] + b * p[2][1], a * p[1][2] + b * p[2][2]);
        Push3(lines, a * p[0][0] + b * p[3][0], a * p[0][1] + b * p[3][1], a * p[0][2] + b * p[3][2]);
    }
}

namespace {
// The two axes of the plane of `axis`, in the order the quads go round.
constexpr int kPlaneAxes[3][2] = {{1, 2}, {0, 2}, {0, 1}};
// The clip planes of the two other axes.
constexpr GLenum kOtherClips[3][2] = {
    {GL_CLIP_PLANE1, GL_CLIP_PLANE2}, {GL_CLIP_PLANE0, GL_CLIP_PLANE2}, {GL_CLIP_PLANE0, GL_CLIP_PLANE1}};
} // namespace

void CDrawEntity::DrawSectionMesh(int singlePlane, int subdivide) {
    m_counts.sectionMeshSegments = 0;
    if (!m_pMesh || !m_pDoc) return;
    const CVXSection& section = m_pDoc->m_section;
    const float cut[3] = {section.Cut(0), section.Cut(1), section.Cut(2)};
    int index[3];
    for (int a = 0; a < 3; ++a)
        index[a] = m_pMesh->FindCellIndex(cut[a], a);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    SetColor(CPreference::Instance().m_colMesh);
    const int count = subdivide == 1 ? std::max(1, int(m_pMesh->sideFileTail)) : 1;
    const uint64_t key = Hash()
                             .Add(m_nGeneration)
                             .Add(m_pMesh)
                             .Add(cut)
                             .Add(count)
                             .Add(section.Axis())
                             .Add(singlePlane)
                             .AddVector(m_pDoc->m_pEntityVisible)
                             .h;
    if (key != m_sectionMeshKey) {
        m_sectionMeshKey = key;
        RefreshTypes();
        const float* node[3] = {m_pMesh->NodeArray(0), m_pMesh->NodeArray(1), m_pMesh->NodeArray(2)};
        const int n[3] = {m_pMesh->nx, m_pMesh->ny, m_pMesh->nz};
        for (int a = 0; a < 3; ++a) {
            DrawBatch& b = m_sectionMesh[a];
            b.Clear();
            m_sectionMeshUsed[a] = index[a] >= 0 && (!singlePlane || section.Axis() == a);
            if (!m_sectionMeshUsed[a]) continue;
            const int u = kPlaneAxes[a][0], v = kPlaneAxes[a][1];
            int at[3];
            at[a] = index[a];
            for (at[u] = 0; at[u] < n[u]; ++at[u])
                for (at[v] = 0; at[v] < n[v]; ++at[v]) {
                    const int e = EntityOfCell(at[0], at[1], at[2]);
                    if (!EntityShown(e) || TypeOfCell(at[0], at[1], at[2]) <= 0) continue;
                    float q[4][3];
                    const int du[4] = {0, 1, 1, 0}, dv[4] = {0, 0, 1, 1};
                    for (int c = 0; c < 4; ++c) {
                        q[c][a] = cut[a];
                        q[c][u] = node[u][at[u] + du[c]];
                        q[c][v] = node[v][at[v] + dv[c]];
                    }
                    const int sub = m_pMesh->cutCells.count({at[0], at[1], at[2]}) ? 1 : 0;
                    DrawCellOutline(b.vertices, q, sub, count);
                }
        }
    }
    for (int a = 0; a < 3; ++a) {
        if (!m_sectionMeshUsed[a]) continue;
        if (!singlePlane)
            for (GLenum c : kOtherClips[a])
                glEnable(c);
        DrawLines(m_sectionMesh[a], false);
        m_counts.sectionMeshSegments += int64_t(m_sectionMesh[a].Count() / 2);
        if (!singlePlane)
            for (GLenum c : kOtherClips[a])
                glDisable(c);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// ---- section contour ----------------------------------------------------------------------

uint32_t CDrawEntity::SectionEdgeColor() {
    const CPreference& pref = CPreference::Instance();
    if (!pref.m_bRecognitionColor) return pref.m_colSectionEdge;
    const uint32_t b = pref.m_colBackground;
    const double lum =
        0.299 * GetRValue(b) / 255.0 + 0.587 * GetGValue(b) / 255.0 + 0.114 * GetBValue(b) / 255.0;
    return lum > 0.5 ? 0x000000 : 0xFFFFFF;
}

void CDrawEntity::DrawSectionPlanes(int singlePlane) {
    if (!m_pDoc) return;
    CPostDocCore& d = *m_pDoc;
    m_pValueArray = d.m_pValue ? d.m_pValue : d.m_pVOF;
    m_pDisplayArray = d.m_pDisplayFraction;
    if (d.m_nMainType == MainType::kProgress) {
        DrawSectionContour(singlePlane, d.m_fCriticalValue, 0,
                           d.m_nResultType == FinalType::kAirEntrapmentSequence ? !d.m_bInverse
                                                                                : d.m_bInverse);
    } else if (d.m_nMainType == MainType::kFinal) {
        if (d.m_nResultType == FinalType::kParticleTracing || d.m_nResultType == FinalType::kColdFlake)
            return;
        DrawSectionContour(singlePlane, 0.5f, 1,
                           d.m_nResultType == FinalType::kAirEntrapmentSequence ? !d.m_bInverse
                                                                                : d.m_bInverse);
    }
}

void CDrawEntity::DrawSectionContour(int singlePlane, float threshold, int final, int invert) {
    m_counts.sectionQuads = m_counts.isoSegments = m_counts.boundarySegments = 0;
    if (!m_pMesh || !m_pDoc) return;
    const GridArray value = m_pValueArray, display = m_pDisplayArray;
    const CVXSection& section = m_pDoc->m_section;
    const float cut[3] = {section.Cut(0), section.Cut(1), section.Cut(2)};
    int index[3];
    for (int a = 0; a < 3; ++a)
        index[a] = m_pMesh->FindCellIndex(cut[a], a);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The whole pass is either coloured by value or plain: plain without values, and for an
    // inverted progress result.
    const bool plain = !value || (invert && !final);
    const CPreference& pref = CPreference::Instance();

    const uint64_t key = Hash()
                             .Add(DocumentKey(threshold, invert, final))
                             .Add(value)
                             .Add(display)
                             .Add(cut)
                             .Add(section.Axis())
                             .Add(singlePlane)
                             .h;
    if (key != m_sectionKey) {
        m_sectionKey = key;
        m_sectionTexGen = 0;
        RefreshTypes();
        const float* node[3] = {m_pMesh->NodeArray(0), m_pMesh->NodeArray(1), m_pMesh->NodeArray(2)};
        const int n[3] = {m_pMesh->nx, m_pMesh->ny, m_pMesh->nz};
        auto passes = [&](int i, int j, int k) {
            return display && Passes(display[i][j][k].f, threshold, invert);
        };
        for (int a = 0; a < 3; ++a) {
            m_sectionQuads[a].Clear();
            m_isoLines[a].Clear();
            m_boundaryLines[a].Clear();
            m_sectionUsed[a] = index[a] >= 0 && (!singlePlane || section.Axis() == a);
            if (!m_sectionUsed[a]) continue;
            const int u = kPlaneAxes[a][0], v = kPlaneAxes[a][1];
            const float P = cut[a];
            int at[3];
            at[a] = index[a];
            for (at[u] = 0; at[u] < n[u]; ++at[u])
                for (at[v] = 0; at[v] < n[v]; ++at[v]) {
                    const int i = at[0], j = at[1], k = at[2];
                    const int e = EntityOfCell(i, j, k);
                    if (!EntityShown(e) || EntityDisplay(e) != 2) continue;
                    const int type = TypeOfCell(i, j, k);
                    const bool pass = passes(i, j, k);
                    if (type != 1 || pass) {
                        if (plain) {
                            const int du[4] = {0, 1, 1, 0}, dv[4] = {0, 0, 1, 1};
                            for (int c = 0; c < 4; ++c) {
                                float q[3];
                                q[a] = P;
                                q[u] = node[u][at[u] + du[c]];
                                q[v] = node[v][at[v] + dv[c]];
                                Push3(m_sectionQuads[a].vertices, q[0], q[1], q[2]);
                            }
                        } else if (CornerValues(display, value, i, j, k, a, threshold, invert, &P)) {
                            EmitFace(m_sectionQuads[a]);
                        }
                    }
                    // The edges towards the four in-layer neighbours that exist.
                    for (int side = 0; side < 4; ++side) {
                        const int axisOf = side < 2 ? u : v, other = side < 2 ? v : u;
                        const int step = side % 2 == 0 ? -1 : 1;
                        int nb[3] = {i, j, k};
                        nb[axisOf] += step;
                        if (nb[axisOf] < 0 || nb[axisOf] >= n[axisOf]) continue;
                        const bool iso = type == 1 && pass && !passes(nb[0], nb[1], nb[2]);
                        const bool boundary = EntityOfCell(nb[0], nb[1], nb[2]) != e;
                        if (!iso && !boundary) continue;
                        float p0[3], p1[3];
                        p0[a] = p1[a] = P;
                        p0[axisOf] = p1[axisOf] = node[axisOf][at[axisOf] + (step > 0 ? 1 : 0)];
                        p0[other] = node[other][at[other]];
                        p1[other] = node[other][at[other] + 1];
                        if (iso) {
                            Push3(m_isoLines[a].vertices, p0[0], p0[1], p0[2]);
                            Push3(m_isoLines[a].vertices, p1[0], p1[1], p1[2]);
                        }
                        if (boundary) {
                            Push3(m_boundaryLines[a].vertices, p0[0], p0[1], p0[2]);
                            Push3(m_boundaryLines[a].vertices, p1[0], p1[1], p1[2]);
                        }
                    }
                }
        }
        m_sectionTextured = !plain;
    }
    if (!plain && m_sectionTexGen != m_texGeneration) {
        for (DrawBatch& b : m_sectionQuads)
            UpdateTex(b);
        m_sectionTexGen = m_texGeneration;
    }
    for (int a = 0; a < 3; ++a) {
        if (!m_sectionUsed[a]) continue;
        if (plain) {
            glDisable(GL_TEXTURE_1D);
            SetColor(pref.m_colSequence);
        } else {
            glEnable(GL_TEXTURE_1D);
            glColor3ub(255, 255, 255);
        }
        if (!singlePlane)
            for (GLenum c : kOtherClips[a])
                glEnable(c);
        DrawQuads(m_sectionQuads[a], !plain, false);
        glDisable(GL_TEXTURE_1D);
        SetColor(pref.m_colFreesurfaceLine);
        DrawLines(m_isoLines[a], false);
        SetColor(SectionEdgeColor());
        DrawLines(m_boundaryLines[a], false);
        if (!singlePlane)
            for (GLenum c : kOtherClips[a])
                glDisable(c);
        m_counts.sectionQuads += int64_t(m_sectionQuads[a].Count() / 4);
        m_counts.isoSegments += int64_t(m_isoLines[a].Count() / 2);
        m_counts.boundarySegments += int64_t(m_boundaryLines[a].Count() / 2);
    }
}

// ---- vectors ------------------------------------------------------------------------------

void CDrawEntity::DrawVectors(GridArray fill, GridArray value, const float* U, const float* V,
                              const float* W) {
    m_counts.vectors = m_counts.heads = 0;
    if (!U || !V || !W || !m_pMesh || !m_pDoc || !m_view.modelview || !m_view.show) return;
    const CResultProject* p = theResultProject;
    if (!p) return;
    CPostDocCore& d = *m_pDoc;
    const CMesh& mesh = *m_pMesh;
    const int n[3] = {mesh.nx, mesh.ny, mesh.nz};
    if (n[0] <= 0 || n[1] <= 0 || n[2] <= 0) return;
    double meanSize = 0;
    for (int a = 0; a < 3; ++a)
        meanSize += double(mesh.bounds.upper[a] - mesh.bounds.lower[a]) / n[a];
    const float h = float(meanSize / 3.0) * p->vectorScale;

    double p0[3], p1[3];
    gluUnProject(0, 0, 0, m_view.modelview, m_view.projection, m_view.viewport, &p0[0], &p0[1],
                 &p0[2]);
    gluUnProject(0, 0, 1, m_view.modelview, m_view.projection, m_view.viewport, &p1[0], &p1[1],
                 &p1[2]);
    float eye[3] = {float(p1[0] - p0[0]), float(p1[1] - p0[1]), float(p1[2] - p0[2])};
    {
        const float l = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
        for (float& c : eye)
            c = l > 0 ? c / l : 0.0f;
    }
    const float M = m_fMaximum;
    if (M < 0.00001f) return;
    const float gBase = h / M;
    if (gBase == 0.0f) return;

    const CVXSection& section = d.m_section;
    const CShowState& show = *m_view.show;
    const bool sectionDisplay = show.sectionDetail || show.showClipOnly;
    const int axis = std::clamp(section.Axis(), 0, 2);
    int index[3] = {0, 0, 0};
    if (section.IsActive())
        for (int a = 0; a < 3; ++a)
            index[a] = mesh.FindCellIndex(section.Cut(a), a);
    const int skip[3] = {std::max(1, p->vectorSkip[0]), std::max(1, p->vectorSkip[1]),
                         std::max(1, p->vectorSkip[2])};
    const float* node[3] = {mesh.NodeArray(0), mesh.NodeArray(1), mesh.NodeArray(2)};
    const float* size[3] = {mesh.SizeArray(0), mesh.SizeArray(1), mesh.SizeArray(2)};

    RefreshTypes();
    glDisable(GL_LIGHTING);
    SetColor(d.m_crVectorColor);
    GLfloat savedWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &savedWidth);
    glLineWidth(float(std::max(1, p->vectorInfo.lineWidth)));

    DrawBatch& b = m_vectors;
    b.Clear();
    const bool byValue = d.m_nVectorColorMode != 1;
    const float ratio = d.m_fArrowRatio;
    const float cos20 = std::cos(20.0f * 3.14159265f / 180.0f),
                sin20 = std::sin(20.0f * 3.14159265f / 180.0f);
    const size_t cells = std::min(mesh.castCells.size(), d.velocityU.size());
    for (size_t c = 0; c < cells; ++c) {
        const int i = mesh.castCells[c].x, j = mesh.castCells[c].y, k = mesh.castCells[c].z;
        const int e = EntityOfCell(i, j, k);
        if (TypeOfCell(i, j, k) != 1 || !EntityShown(e)) continue;
        if (!fill || fill[i][j][k].f < d.m_fCriticalValue) continue;
        const int at[3] = {i, j, k};
        if (!sectionDisplay) {
            if (i % skip[0] || j % skip[1] || k % skip[2]) continue;
        } else {
            bool ok = at[axis] == index[axis];
            for (int a = 0; a < 3 && ok; ++a)
                if (a != axis && at[a] % skip[a]) ok = false;
            if (!ok) continue;
        }
        uint32_t colour = d.m_crVectorColor;
        if (byValue) {
            if (!value) continue;
            colour = d.m_legend.ColorOfValue(value[i][j][k].f);
        }
        float g = gBase;
        if (d.m_bVectorConstLength) {
            if (!value) continue;
            const float s = value[i][j][k].f;
            if (s < 0.00001f) continue;
            g = d.m_fVectorLength / s;
            if (g == 0.0f) continue;
        }
        const float u[3] = {U[c], V[c], W[c]};
        if (u[0] == 0.0f && u[1] == 0.0f && u[2] == 0.0f) continue;
        float base[3], tip[3];
        for (int a = 0; a < 3; ++a)
            base[a] = node[a][at[a]] + 0.5f * size[a][at[a]];
        if (sectionDisplay) base[axis] = section.Cut(axis);
        for (int a = 0; a < 3; ++a)
            tip[a] = base[a] + g * u[a];
        if (sectionDisplay && show.showVecCont) tip[axis] = base[axis];
        Push3(b.vertices, base[0], base[1], base[2]);
        Push3(b.vertices, tip[0], tip[1], tip[2]);
        PushColor(b.colors, colour);
        PushColor(b.colors, colour);
        ++m_counts.vectors;
        if (!d.m_bVectorArrow) continue;
        if (sectionDisplay && show.showVecCont) {
            const int pa = kPlaneAxes[axis][0], pb = kPlaneAxes[axis][1];
            const float dx = base[pa] - tip[pa], dy = base[pb] - tip[pb];
            for (float s : {sin20, -sin20}) {
                float head[3] = {tip[0], tip[1], tip[2]};
                head[pa] = tip[pa] + ratio * (cos20 * dx - s * dy);
                head[pb] = tip[pb] + ratio * (s * dx + cos20 * dy);
                Push3(b.vertices, tip[0], tip[1], tip[2]);
                Push3(b.vertices, head[0], head[1], head[2]);
                PushColor(b.colors, colour);
                PushColor(b.colors, colour);
            }
            ++m_counts.heads;
        } else {
            float a[3] = {tip[0] - base[0], tip[1] - base[1], tip[2] - base[2]};
            const float ea = eye[0] * a[0] + eye[1] * a[1] + eye[2] * a[2];
            float ap[3] = {a[0] - eye[0] * ea, a[1] - eye[1] * ea, a[2] - eye[2] * ea};
            const float L = std::sqrt(ap[0] * ap[0] + ap[1] * ap[1] + ap[2] * ap[2]);
            if (L <= 1.1920929e-7f) continue;
            float nrm[3] = {ap[1] * eye[2] - ap[2] * eye[1], ap[2] * eye[0] - ap[0] * eye[2],
                            ap[0] * eye[1] - ap[1] * eye[0]};
            const float nl = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
            if (nl <= 0.0f) continue;
            for (float& x : nrm)
                x = x / nl * L * 0.36397022f;
            for (float s : {1.0f, -1.0f}) {
                Push3(b.vertices, tip[0], tip[1], tip[2]);
                Push3(b.vertices, tip[0] + 0.2f * (s * nrm[0] - ap[0]), tip[1] + 0.2f * (s * nrm[1] - ap[1]),
                      tip[2] + 0.2f * (s * nrm[2] - ap[2]));
                PushColor(b.colors, colour);
                PushColor(b.colors, colour);
            }
            ++m_counts.heads;
        }
    }
    DrawLines(b, true);
    glLineWidth(savedWidth);
}

// ---- streamlines --------------------------------------------------------------------------

void CDrawEntity::DrawStreamlines(const float* v, const float* w, int animate) {
    m_counts.streamPoints = m_counts.headPoints = 0;
    if (!v || !w || !m_pDoc) return;
    CPostDocCore& d = *m_pDoc;
    const std::vector<int32_t>& lengths = d.m_streamLengths;
    const std::vector<float>& points = d.m_streamPoints;
    const std::vector<float>& values = d.m_streamValues;
    if (lengths.empty()) return;
    const CResultProject* p = theResultProject;
    const int thickness = p ? std::max(1, p->vectorInfo.lineWidth) : 1;
    glDisable(GL_LIGHTING);
    GLfloat savedWidth = 1.0f, savedPoint = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &savedWidth);
    glGetFloatv(GL_POINT_SIZE, &savedPoint);
    const GLboolean smooth = glIsEnabled(GL_POINT_SMOOTH);
    glLineWidth(float(thickness * 3));
    glPointSize(5.0f);
    glEnable(GL_POINT_SMOOTH);

    // Point colours, redone when the lists, the legend or the colour setting change.
    const size_t total = std::min(points.size() / 3, values.size());
    const uint64_t key = Hash()
                             .Add(points.data())
                             .Add(total)
                             .Add(lengths.size())
                             .Add(d.m_nVectorColorMode)
                             .Add(d.m_crVectorColor)
                             .Add(m_texGeneration)
                             .Add(m_nGeneration)
                             .h;
    DrawBatch& b = m_streams;
    if (key != m_streamKey) {
        m_streamKey = key;
        b.colors.resize(total * 4);
        for (size_t n = 0; n < total; ++n) {
            const uint32_t c =
                d.m_nVectorColorMode == 1 ? d.m_crVectorColor : d.m_legend.ColorOfValue(values[n]);
            b.colors[4 * n] = GetRValue(c);
            b.colors[4 * n + 1] = GetGValue(c);
            b.colors[4 * n + 2] = GetBValue(c);
            b.colors[4 * n + 3] = 255;
        }
    }
    uint32_t phase = 0;
    if (animate) phase = ((TickSource() - m_nAnimationStart) % 3000u) / 3u;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, points.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, b.colors.data());
    size_t first = 0;
    for (int32_t length : lengths) {
        const size_t c = size_t(std::max(0, length));
        if (first + c > total) break;
        size_t drawn = c;
        if (animate) drawn = std::min(c, size_t(int((double(phase) + 1.0) * double(c) * 0.001)));
        if (drawn > 0) glDrawArrays(GL_LINE_STRIP, GLint(first), GLsizei(drawn));
        m_counts.streamPoints += int64_t(drawn);
        if (animate && drawn < c) {
            // The growing head, once, in white.
            glDisableClientState(GL_COLOR_ARRAY);
            glColor3ub(255, 255, 255);
            glDrawArrays(GL_POINTS, GLint(first + drawn), 1);
            glEnableClientState(GL_COLOR_ARRAY);
            ++m_counts.headPoints;
        }
        first += c;
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glLineWidth(savedWidth);
    glPointSize(savedPoint);
    if (!smooth) glDisable(GL_POINT_SMOOTH);
}

// ---- particles ----------------------------------------------------------------------------

float CDrawEntity::DrawParticles(CParticleHandler* data, GLUquadric* quadric, float size, float now) {
    m_counts.trailSegments = m_counts.spheres = 0;
    if (!data) return now;
    data->displayTime = now;
    const auto& frames = data->records;
    if (frames.empty()) return now;
    const int last = int(frames.size()) - 1;
    const float start = std::max(data->firstTime, now - data->trailLength * data->recordInterval);
    const float w0 = std::min(start, now);
    int a = 0;
    for (int f = 0; f <= last; ++f)
        if (frames[size_t(f)].time < start) a = f;
    int b = last;
    for (int f = 0; f <= last; ++f)
        if (frames[size_t(f)].time > now) {
            b = f;
            break;
        }
    if (a == b) return frames[size_t(b)].time;
    const int a1 = std::min(a + 1, last), b1 = std::max(b - 1, 0);
    auto fraction = [](float x, float lo, float hi) {
        const float d = hi - lo;
        const float f = d != 0.0f ? (x - lo) / d : 0.0f;
        return std::clamp(std::isfinite(f) ? f : 0.0f, 0.0f, 1.0f);
    };
    const float o = fraction(w0, frames[size_t(a)].time, frames[size_t(a1)].time);
    const float tau = fraction(now, frames[size_t(b1)].time, frames[size_t(b)].time);

    const CPreference& pref = CPreference::Instance();
    const bool single = pref.m_bParticleSingleColor;
    const int skip = std::max(1, pref.m_nParticleSkip);
    auto release = [&](int p) {
        return size_t(p) < data->birthTable.size() ? data->birthTable[size_t(p)].time : data->firstTime;
    };
    auto exists = [&](int f, int p) {
        return p < frames[size_t(f)].count && size_t(3 * p + 2) < frames[size_t(f)].positions.size();
    };
    auto pos = [&](int f, int p, int c) { return frames[size_t(f)].positions[size_t(3 * p + c)]; };
    auto colourAt = [&](float age) {
        if (!single) glTexCoord1f(TexCoord(age));
    };
    if (single) {
        glDisable(GL_TEXTURE_1D);
        SetColor(pref.m_colParticle);
    } else {
        glEnable(GL_TEXTURE_1D);
        glColor3ub(255, 255, 255);
        glDisable(GL_LIGHTING);
    }
    int maxCount = 0;
    for (int f = std::min(a, b1); f <= std::max(b, a1); ++f)
        maxCount = std::max(maxCount, frames[size_t(f)].count);

    if (pref.m_nParticleTailThickness > 0 && pref.m_nParticleTailLength > 0) {
        glLineWidth(float(pref.m_nParticleTailThickness));
        glBegin(GL_LINES);
        for (int p = 0; p < maxCount; p += skip) {
            bool started = false;
            float prev[3] = {0, 0, 0}, prevAge = 0;
            auto point = [&](const float q[3], float age) {
                if (started) {
                    colourAt(prevAge);
                    glVertex3fv(prev);
                    colourAt(age);
                    glVertex3fv(q);
                    ++m_counts.trailSegments;
                }
                std::copy(q, q + 3, prev);
                prevAge = age;
                started = true;
            };
            if (exists(a, p) && exists(a1, p)) {
                float q[3];
                for (int c = 0; c < 3; ++c)
                    q[c] = (1 - o) * pos(a, p, c) + o * pos(a1, p, c);
                point(q, w0 - release(p));
            }
            for (int f = a1; f <= b1; ++f)
                if (exists(f, p)) {
                    const float q[3] = {pos(f, p, 0), pos(f, p, 1), pos(f, p, 2)};
                    point(q, frames[size_t(f)].time - release(p));
                }
            if (started && exists(b1, p) && exists(b, p)) {
                float q[3];
                for (int c = 0; c < 3; ++c)
                    q[c] = (1 - tau) * pos(b1, p, c) + tau * pos(b, p, c);
                point(q, now - release(p));
            }
        }
        glEnd();
        glLineWidth(1.0f);
    }
    if (pref.m_nParticleHeadSize > 0 && quadric) {
        glEnable(GL_LIGHTING);
        const double radius = double(size) * 0.006 * pref.m_nParticleHeadSize / 5.0;
        for (int p = 0; p < maxCount; p += skip) {
            bool any = exists(a, p);
            for (int f = a1; f <= b1 && !any; ++f)
                any = exists(f, p);
            if (!any || !exists(b1, p) || !exists(b, p)) continue;
            colourAt(now - release(p));
            glPushMatrix();
            glTranslatef((1 - tau) * pos(b1, p, 0) + tau * pos(b, p, 0),
                         (1 - tau) * pos(b1, p, 1) + tau * pos(b, p, 1),
                         (1 - tau) * pos(b1, p, 2) + tau * pos(b, p, 2));
            gluSphere(quadric, radius, 6, 6);
            glPopMatrix();
            ++m_counts.spheres;
        }
    }
    glDisable(GL_TEXTURE_1D);
    return frames[size_t(b)].time;
}

} // namespace tn::view

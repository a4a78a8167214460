// CMeshData: the mesh settings of a project besides the entities: the entity box, the mould
// settings with the mould box they give, the mesh domain, the uniform cell sizes and the
// flags that choose which boxes the view draws.
//
// Boxes: entity box (modelMin/Max, handed over by the entity pool), mould box (moldMin/Max,
// the entity box grown by the live mould record's walls except on gate faces), preview mould
// box (appliedMin/Max, the same from the preview mould record), domain box and preview
// domain box. Faces: West -X, East +X, South -Y, North +Y, Backward -Z, Forward +Z.
//
// Project-file record (508 bytes, little-endian, no version gate):
// | offset | size | content                                  |
// | 0      | 4    | moldDefined                              |
// | 4      | 4    | displayFlags                             |
// | 8      | 72   | live DomainPlaneRecord                   |
// | 80     | 320  | live MouldRecord                         |
// | 400    | 36   | MeshSizeRecord                           |
// | 436    | 24   | domain box max, min                      |
// | 460    | 24   | entity box max, min                      |
// | 484    | 24   | mould box max, min                       |
// The preview records and boxes are not stored.
//
// Display flags: 1 mould box, 2 domain box, 4 preview mould box and its faces, 8 preview
// domain box and its faces, 16 entity box; 256..8192 the faces -X..+Z of the preview boxes.
#pragma once

#include "common/math/vecmath.h"

#include <cstdint>
#include <vector>

class CElem;
struct ZIF_FILE;

#pragma pack(push, 1)
struct MeshSizeRecord {
    int32_t scheme = 0; // uniform mesh: 0 total, 1 along axis, 2 unit cell, 3 size of cell
    int32_t totalCells = 0;
    int32_t counts[3] = {0, 0, 0};
    float uniformSize[3] = {0, 0, 0};
    float unitCellSize = 0; // the cubic cell size of scheme 2
};
struct DomainPlaneRecord {
    int32_t planeSet[6] = {0, 0, 0, 0, 0, 0};
    float plane[6] = {0, 0, 0, 0, 0, 0};
    float fraction[6] = {0, 1, 0, 1, 0, 1};
};
struct MouldRecord {
    int32_t domainType = 0; // 0 casting only, 1 cast + mould
    int32_t mouldType = 0;  // 0 box, 1 shell, 2 mould entity, 3 mould entity, cavity becomes cast
    int32_t reserved = 0;
    float wallThickness[6] = {0, 0, 0, 0, 0, 0};
    float shellThickness = 0;
    int32_t gateFace[6] = {0, 0, 0, 0, 0, 0};
    uint8_t reserved2[256] = {};
};
#pragma pack(pop)
static_assert(sizeof(MeshSizeRecord) == 36);
static_assert(sizeof(DomainPlaneRecord) == 72);
static_assert(sizeof(MouldRecord) == 320);

constexpr int kMeshDataRecordSize = 508;

struct MeshCorner {
    float x = 0, y = 0, z = 0;
    int32_t number = 0;
};

class CMeshData {
public:
    CMeshData();
    virtual ~CMeshData();

    // The entity pool's hand-over: stores the entity box and, while no mould is defined,
    // recomputes the mould box and the preview mould box.
    void setModelBox(const Float3& min, const Float3& max);
    // True when the entity box is a real box (an empty pool hands over an inverted one).
    bool hasModel() const;
    // Mould box from the live record, preview mould box from the preview record. Without a
    // model the boxes become zero (an inverted box grown by walls means nothing).
    void computeMoldBox();
    void computeAppliedMoldBox();
    // Mode 0 restore the preview, 1 preview `rec`, 2 apply `rec`; see the .cpp. Casting only
    // or a mould entity zero the walls, shell and gate flags of `rec` itself first.
    void setMouldRecord(MouldRecord& rec, int mode);
    void setDomainRecord(const DomainPlaneRecord& rec, int mode);
    // 0 when the mould box of `rec` equals the domain box or encloses it strictly on all six
    // sides, else 1 (the dialog then asks before applying).
    int checkMouldRecord(const MouldRecord& rec) const;
    void rebuildCorners();
    // The faces of the domain box that lie inside the entity box (bit f for face f, West -X
    // .. Forward +Z): a mesh over that domain leaves out what lies beyond them.
    int facesCuttingModel() const;
    // 1, or 0 when the stream failed.
    int save(ZIF_FILE* f) const;
    // Bytes read (508), or -1 for a short record (nothing changed then).
    long long load(ZIF_FILE* f);
    // Adds the "MeshData" section under `parent`.
    void writeSummary(CElem* parent) const;

    // The 508 bytes of the project-file record.
    void toBytes(uint8_t out[kMeshDataRecordSize]) const;
    void fromBytes(const uint8_t in[kMeshDataRecordSize]);

    int32_t firstCornerName = 0, lastCornerName = 0;
    std::vector<MeshCorner> corners;
    int32_t displayFlags = 0;
    int32_t moldDefined = 0;
    Float3 previewDomainMax, previewDomainMin;
    Float3 appliedMax, appliedMin; // preview mould box
    Float3 moldMax, moldMin;
    Float3 domainMax, domainMin;
    Float3 modelMax, modelMin; // entity box
    MeshSizeRecord sizes;
    DomainPlaneRecord liveDomain;
    DomainPlaneRecord previewDomain;
    MouldRecord liveMould;
    MouldRecord previewMould;

private:
    void computeBox(const MouldRecord& rec, Float3& mn, Float3& mx) const;
    void recomputeDomain(int32_t wasDefined, const Float3& oldMouldMin, const Float3& oldMouldMax);
};

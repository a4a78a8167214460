/*
 * Checks entities by writing them to temporary files, reading them back and comparing fields, byte
 * offsets and return values, and by changing shapes in memory. Three helpers pick raw bytes apart
 * and two build the shared fixture: a triangle of known area and an entity filled with
 * recognisable values. The record tests save through ZifTemp, then load into a fresh entity, so a
 * matching field must have come from the file. The version goes to save and load as an argument
 * because the entity record does not hold it, and both calls have to agree. The remaining tests
 * cover name tables, bounds, transforms, picking, summaries, and the coil and ingot blocks.
 */
#include "setup/model/entity/entity.h"

#include "common/io/textxml.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

using testsupport::ZifTemp;

namespace {

// Returns the raw bytes as they lie on disk, without going through the ZIF reader. A file that
// cannot be opened gives an empty vector, so callers assert the size before they index into it.
std::vector<unsigned char> FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Copies with memcpy because a record offset need not be aligned for an int32. There is no bounds
// check: off + 4 must not exceed the size of b. The value is read in the byte order of the host.
int32_t I32At(const std::vector<unsigned char>& b, std::size_t off) {
    int32_t v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}
float F32At(const std::vector<unsigned char>& b, std::size_t off) {
    float v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}

// Right triangle with legs 1 along X and 2 along Y, so its area is 1 and its box runs from (x, 0,
// 0) to (x + 1, 2, 0). The expected areas and boxes below follow from this. It uses EXPECT, since
// a gtest ASSERT cannot stand in a function that returns a value.
std::unique_ptr<CTriMesh> OneTriangle(float x) {
    auto m = std::make_unique<CTriMesh>();
    std::vector<TriVertex> v = {{Float3(x, 0, 0), 0}, {Float3(x + 1, 0, 0), 0}, {Float3(x, 2, 0), 0}};
    TriFace f;
    f.v[0] = 0;
    f.v[1] = 1;
    f.v[2] = 2;
    EXPECT_TRUE(m->SetGeometry(v, {f}));
    return m;
}

// Picks values that differ from the defaults of a new CEntity, for example visible 0 instead of 1
// and opacity 40 instead of 100, so that a field lost on the way shows up as its default.
void FillEntity(CEntity& e) {
    e.stamp = 7;
    e.id = 3;
    e.name = "Cavity";
    e.color = 0x112233;
    e.visible = 0;
    e.opacity = 40.0f;
    e.type = ENTITY_CAST;
    e.part = PART_RUNNER;
    e.meshGenerated = 1;
    e.hpdcVolumeType = 1;
    e.origin.position = Float3(1, 2, 3);
    e.origin.zAxis = Float3(0, 0, -1);
    // Comes after the stamp is set, because addShape copies the entity's current stamp to the
    // shape. It also recomputes the box, giving X from 10 to 11.
    e.addShape(OneTriangle(10));
    e.material.assigned = 1;
    e.material.materialId = 42;
    e.material.name = "AC4C";
    e.material.alloySystemName = "Aluminium";
    e.material.curves[2] = {Float2(20, 150), Float2(600, 120)};
    e.material.dependency[10] = 5;
    e.material.databasePath = "/data/general.tdb";
}

} // namespace

TEST(EntityRecord, NewLayoutHasTheFixedByteOffsets) {
    CEntity e;
    e.stamp = 7;
    e.id = 3;
    e.name = "Cavity";
    e.color = 0x112233;
    e.type = ENTITY_CAST;
    e.part = PART_STALK;
    // With no shapes to derive a box from, the bounds given here are what gets saved.
    e.setBounds(Float3(-1, -2, -3), Float3(4, 5, 6));
    e.origin.position = Float3(9, 8, 7);
    e.hpdcVolumeType = 1;
    ZifTemp file("layout");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return e.save(f, kEntityVersion) == 1; }, 0));
    const auto b = FileBytes(file.path());
    // The fixed part is 364 bytes. An unassigned material adds only its 4-byte flag, then come the
    // shape count and hpdcVolumeType, 376 bytes in all.
    ASSERT_EQ(b.size(), 364u + 4 + 4 + 4);
    EXPECT_EQ(I32At(b, 0), 7);
    EXPECT_EQ(I32At(b, 4), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 8)), "Cavity");
    // The last byte of the 256-byte name field, which stays zero as the terminator.
    EXPECT_EQ(b[8 + 255], 0);
    EXPECT_EQ(static_cast<uint32_t>(I32At(b, 264)), 0x112233u);
    EXPECT_EQ(I32At(b, 268), 3 | kDisplayFlagsMarker);
    EXPECT_EQ(e.displayFlags, 3 | kDisplayFlagsMarker); // the entity keeps the bit
    EXPECT_EQ(I32At(b, 272), 1);
    EXPECT_EQ(F32At(b, 276), 100.0f);
    EXPECT_EQ(I32At(b, 280), 1);
    EXPECT_EQ(I32At(b, 284), 7);
    EXPECT_EQ(F32At(b, 292), 4.0f); // maximum first
    EXPECT_EQ(F32At(b, 304), -1.0f);
    EXPECT_EQ(F32At(b, 316), 9.0f);
    EXPECT_EQ(F32At(b, 328), 1.0f); // X axis
    // The origin block starts at 316 with four vectors of 12 bytes: position at 316, X axis at
    // 328, Y axis at 340, Z axis at 352. The component that is 1 thus lies at 328, 340 + 4 and 352
    // + 8.
    EXPECT_EQ(F32At(b, 344), 1.0f); // Y axis, y
    EXPECT_EQ(F32At(b, 360), 1.0f); // Z axis, z
    EXPECT_EQ(I32At(b, 364), 0);    // no material
    EXPECT_EQ(I32At(b, 368), 0);    // no shapes
    EXPECT_EQ(I32At(b, 372), 1);    // hpdcVolumeType
}

// Each layout written and read back: which fields each version keeps.
struct VersionCase {
    // Passed to both save and load. The three flags say what the layout of that version stores; a
    // field it does not store must come back with its default.
    float version;
    bool hasHpdc;
    bool hasOrigin;
    bool hasMaterial;
};

class EntityRoundTrip : public ::testing::TestWithParam<VersionCase> {};

TEST_P(EntityRoundTrip, KeepsTheFieldsOfItsVersion) {
    const VersionCase c = GetParam();
    CEntity e;
    FillEntity(e);
    e.setDisplayMode(2);
    ZifTemp file("roundtrip");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return e.save(f, c.version) == 1; }));
    CEntity back;
    // The empty braces pass an empty progress callback, which load has to accept.
    long long n = file.read([&](ZIF_FILE* f) { return back.load(f, c.version, {}); });
    EXPECT_GT(n, 0);
    EXPECT_EQ(back.stamp, 7);
    EXPECT_EQ(back.id, 3);
    EXPECT_EQ(back.name, "Cavity");
    EXPECT_EQ(back.color, 0x112233u);
    EXPECT_EQ(back.visible, 0);
    EXPECT_EQ(back.opacity, 40.0f);
    EXPECT_EQ(back.type, ENTITY_CAST);
    EXPECT_EQ(back.part, PART_RUNNER);
    // Mode 2 gives flags 5. The mask drops the 0x800000 marker, which a new-layout load keeps in
    // displayFlags and an old-layout load does not set.
    EXPECT_EQ(back.meshGenerated, 1);
    // The new layout stores the flags only; the old one the mode, from which flags follow.
    EXPECT_EQ(back.displayFlags & 0xFF, 5);
    if (c.version <= kEntityOldVersion) {
        EXPECT_EQ(back.displayMode, 2);
    }
    ASSERT_EQ(back.shapes.size(), 1u);
    EXPECT_EQ(back.shapes[0]->ownerStamp, 7);
    EXPECT_EQ(back.shapes[0]->kind, kShapeTriMesh);
    // The entity record has no area field, so this value shows that load recomputed it from the
    // shape: 1 x 2 / 2 = 1.
    EXPECT_FLOAT_EQ(back.area, 1.0f);
    EXPECT_EQ(back.boxMax.x, 11.0f);
    EXPECT_EQ(back.boxCorners.size(), 8u);
    EXPECT_EQ(back.hpdcVolumeType, c.hasHpdc ? 1 : 0);
    // Without a stored origin the COriginFrame defaults remain: position 0 and a Z axis of +1.
    EXPECT_EQ(back.origin.position.y, c.hasOrigin ? 2.0f : 0.0f);
    EXPECT_EQ(back.origin.zAxis.z, c.hasOrigin ? -1.0f : 1.0f);
    EXPECT_EQ(back.material.assigned, c.hasMaterial ? 1 : 0);
    if (c.hasMaterial) {
        EXPECT_EQ(back.material.materialId, 42);
        EXPECT_EQ(back.material.name, "AC4C");
        EXPECT_EQ(back.material.alloySystemName, "Aluminium");
        ASSERT_EQ(back.material.curves[2].size(), 2u);
        EXPECT_EQ(back.material.curves[2][1].y, 120.0f);
        EXPECT_EQ(back.material.dependency[10], 5);
        EXPECT_EQ(back.material.databasePath, "/data/general.tdb");
    }
    if (c.version <= kEntityOldVersion) {
        EXPECT_EQ(back.oldBoxMax.x, 11.0f);
    }
}

// The versions sit on both sides of each layout change: 1.01 and 1.009 for the new layout with its
// material, 1.005 and 1.004 for the origin, 1.001 and 1.0 for hpdcVolumeType. A changed comparison
// in load or save fails at one of these pairs.
INSTANTIATE_TEST_SUITE_P(
    Versions, EntityRoundTrip,
    ::testing::Values(VersionCase{1.02f, true, true, true}, VersionCase{1.01f, true, true, true},
                      VersionCase{1.009f, true, true, false}, VersionCase{1.005f, true, true, false},
                      VersionCase{1.004f, true, false, false}, VersionCase{1.003f, true, false, false},
                      VersionCase{1.001f, true, false, false}, VersionCase{1.0f, false, false, false}));

TEST(EntityRecord, FlagsFieldWithoutMarkerIsADisplayMode) {
    const struct {
        int32_t field;
        // An unmarked field is kept as the mode even when unknown: 7 stays 7 and gets the fallback
        // flags 3. A marked field is taken whole as flags, extra bits included, and leaves
        // displayMode at its default 1.
        int32_t mode;
        int32_t flags;
    } cases[] = {{2, 2, 5}, {7, 7, 3}, {0, 0, 4}, {5, 5, 8}, {1, 1, 3}, {0x800000 | 0x1004, 1, 0x801004}};
    for (const auto& c : cases) {
        CEntity e;
        ZifTemp file("flags");
        ASSERT_TRUE(file.write(
            [&](ZIF_FILE* f) {
                if (e.saveBase(f) == 0) return false;
                BlockWriter w(f);
                // saveBase ends with the material, so the shape count and hpdcVolumeType follow
                // here as zeros; load reads both and would otherwise report a short record.
                w.i32(0);
                w.i32(0);
                return w.ok();
            },
            0));
        // Patch the flags field at offset 268.
        std::fstream io(file.path(), std::ios::in | std::ios::out | std::ios::binary);
        // 268 is stamp 4 + id 4 + name 256 + colour 4. Opening for both in and out keeps the
        // existing contents, and the close flushes the patch before the file is read again.
        io.seekp(268);
        io.write(reinterpret_cast<const char*>(&c.field), 4);
        io.close();
        CEntity back;
        ASSERT_GT(file.read([&](ZIF_FILE* f) { return back.load(f, 1.02f, {}); }), 0);
        EXPECT_EQ(back.displayMode, c.mode) << c.field;
        EXPECT_EQ(back.displayFlags, c.flags) << c.field;
    }
}

TEST(EntityRecord, LongNameIsCutTo255Bytes) {
    CEntity e;
    // The name field has 256 bytes including its terminating zero, which leaves 255 for text.
    e.name = std::string(300, 'n');
    ZifTemp file("longname");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return e.save(f, kEntityVersion) == 1; }));
    CEntity back;
    ASSERT_GT(file.read([&](ZIF_FILE* f) { return back.load(f, 1.02f, {}); }), 0);
    EXPECT_EQ(back.name, std::string(255, 'n'));
}

TEST(EntityRecord, ShortOrCorruptRecordFails) {
    CEntity e;
    FillEntity(e);
    ZifTemp file("short");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return e.save(f, kEntityVersion) == 1; }, 0));
    const auto size = std::filesystem::file_size(file.path());
    // The cuts fall in different parts of the record: size - 2 splits the closing hpdcVolumeType,
    // 370 lies in the material, 300 in boxMax (292 to 303) and 10 in the name. Each has to give
    // -1, even when only the last two bytes are gone.
    for (std::uintmax_t cut :
         {size - 2, std::uintmax_t(370), std::uintmax_t(300), std::uintmax_t(10)}) { // shrinking only
        file.truncate(cut);
        CEntity back;
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back.load(f, 1.02f, {}); }), -1) << cut;
    }
}

TEST(EntityRecord, ProgressGetsTheRunningByteCount) {
    CEntity e;
    FillEntity(e);
    ZifTemp file("progress");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return e.save(f, kEntityVersion) == 1; }));
    std::vector<long long> seen;
    CEntity back;
    const long long n =
        file.read([&](ZIF_FILE* f) { return back.load(f, 1.02f, [&](long long b) { seen.push_back(b); }); });
    ASSERT_FALSE(seen.empty());
    // The box starts at 292 and takes 24 bytes, so the first report is 292 + 24 = 316. Later
    // counts may repeat but not fall, and none exceeds the value load returns.
    EXPECT_EQ(seen.front(), 316); // after the two box vectors
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LE(seen.back(), n);
}

TEST(EntityRecord, MeshFileRecordOfAStalk) {
    CEntity e;
    e.id = 4;
    e.type = ENTITY_CAST;
    e.part = PART_STALK;
    e.name = "Stalk";
    e.color = 0xABCDEF;
    ZifTemp file("meshrec");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return e.writeMeshEntityRecord(f) == 1; }, 0));
    const auto b = FileBytes(file.path());
    ASSERT_EQ(b.size(), static_cast<std::size_t>(kEntityMeshRecordSize));
    EXPECT_EQ(I32At(b, 0), 4);
    EXPECT_EQ(I32At(b, 4), 1);
    // The code is what tells a stalk from other cast parts here, because the type name is plain
    // CAST for every part. The offsets add up as 12 + 256 = 268 for the name and 268 + 256 = 524
    // for the colour.
    EXPECT_EQ(I32At(b, 8), 15);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 12)), "CAST");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 268)), "Stalk");
    EXPECT_EQ(static_cast<uint32_t>(I32At(b, 524)), 0xABCDEFu);
}

TEST(EntityTypeNames, NamesAndCodes) {
    const CEntityTypeNames& n = CEntityTypeNames::instance();
    EXPECT_EQ(n.getName(1, 2), "CAST(RUNNER)");
    EXPECT_EQ(n.getName(1, -1), "CAST(NONE)");
    EXPECT_EQ(n.getName(6, 3), "EXOTHERMIC");
    EXPECT_EQ(n.partAt(-5), "NONE");
    EXPECT_EQ(n.dialogTypeName(0), "Choose Type");
    EXPECT_EQ(n.dialogTypeName(4), "ATTACHED");
    // Indexed by type. Entry 1 is only a filler: the code of a CAST entity depends on its part and
    // is checked from partCodes below. Types 4 and 6 share code 12.
    const int32_t typeCodes[] = {0, 0, 0, 11, 12, 10, 12};
    for (int t = 0; t < 7; ++t)
        if (t != 1) {
            EXPECT_EQ(CEntityTypeNames::meshMaterialCode(t, 0), typeCodes[t]) << t;
        }
    // The codes do not rise evenly with the part number: parts 0 to 5 give 1 to 6, but part 6
    // gives 13 and part 9 gives 7. A part of -1 or an unknown type gives 0.
    const int32_t partCodes[] = {1, 2, 3, 4, 5, 6, 13, 15, 16, 7};
    for (int p = 0; p < 10; ++p)
        EXPECT_EQ(CEntityTypeNames::meshMaterialCode(1, p), partCodes[p]) << p;
    EXPECT_EQ(CEntityTypeNames::meshMaterialCode(1, -1), 0);
    EXPECT_EQ(CEntityTypeNames::meshMaterialCode(9, 0), 0);
}

TEST(Entity, ShapesReplaceTheGivenBoxAndCornersFollowIt) {
    CEntity e;
    e.setBounds(Float3(-5, -5, -5), Float3(5, 5, 5));
    e.area = 3.0f;
    e.recomputeFromShapes(); // no shapes: nothing changes
    EXPECT_EQ(e.boxMin.x, -5.0f);
    EXPECT_EQ(e.area, 3.0f);
    e.addShape(OneTriangle(0));
    // The shape's box replaces the earlier one and is not merged with it; a union would have kept
    // -5.
    EXPECT_EQ(e.boxMin.x, 0.0f);
    EXPECT_EQ(e.boxMax.y, 2.0f);
    EXPECT_FLOAT_EQ(e.area, 1.0f);
    ASSERT_EQ(e.boxCorners.size(), 8u);
    EXPECT_EQ(e.boxCorners[2].p.x, 1.0f); // (max x, max y, min z)
    EXPECT_EQ(e.boxCorners[2].p.y, 2.0f);
    EXPECT_EQ(e.boxCorners[7].corner, 7);
    EXPECT_EQ(e.boxCorners[7].p.x, 0.0f); // (min x, max y, max z)
}

TEST(Entity, TransformsMarkModifiedAndResetRestores) {
    CEntity e;
    e.addShape(OneTriangle(0));
    e.translate(Float3(10, 0, 0));
    EXPECT_EQ(e.modified, 1);
    EXPECT_EQ(e.boxMin.x, 10.0f);
    // The mesh turns by the negated angle, x' = cx + (y - cy) s, y' = cy - (x - cx) s: the
    // corner (11, 0) goes to (10, -1), (10, 2) to (12, 0).
    e.rotate(2, Float3(10, 0, 0), -90.0f);
    EXPECT_NEAR(e.boxMax.x, 12.0f, 1e-5);
    EXPECT_NEAR(e.boxMin.y, -1.0f, 1e-5);
    e.resetTransformation(); // undoes the last change, the rotation
    EXPECT_EQ(e.modified, 0);
    // Only the rotation is undone. The earlier translation stays, so the minimum is 10 and not 0.
    EXPECT_EQ(e.boxMin.x, 10.0f);
    e.mirror(1);
    EXPECT_EQ(e.modified, 1);
    // Plane 1 turns y into -y, so the restored range 0 to 2 becomes -2 to 0. Had the rotation
    // still been in place, its range -1 to 0 would have become 0 to 1.
    EXPECT_EQ(e.boxMin.y, -2.0f);

    TMatrix mv;
    mv.m[12] = 5.0f;
    e.applyMatrix(mv);
    EXPECT_EQ(e.shapes[0]->matrix.m[12], 5.0f);
    e.resetMatrix();
    EXPECT_TRUE(e.shapes[0]->matrix.IsIdentity());
}

TEST(Entity, PickedFaceAreaIsPerRegionAndFeatureNeedsOneShape) {
    CEntity e;
    EXPECT_EQ(e.getPickedFaceArea(), 0.0f);
    auto a = OneTriangle(0);
    // Picks face 0. The patches are built after the pick list is set, since getPickedFaceArea
    // divides by the number of connected picked regions.
    a->boxFaces = {0};
    a->BuildFacePatches();
    e.addShape(std::move(a));
    Float3 p;
    int32_t idx = -1;
    EXPECT_EQ(e.findShapeFeature(Float3(1, 0, 0), p, idx), 1);
    auto b = OneTriangle(5);
    b->boxFaces = {0};
    b->BuildFacePatches();
    e.addShape(std::move(b));
    // The triangles span X 0 to 1 and 5 to 6, so they do not touch and count as two regions: (1 +
    // 1) / 2 = 1.
    EXPECT_FLOAT_EQ(e.getPickedFaceArea(), 1.0f); // 2 square mm over 2 regions
    EXPECT_EQ(e.findShapeFeature(Float3(1, 0, 0), p, idx), 0);
}

TEST(Entity, ReplaceShapesStampsAndClearsState) {
    CEntity e;
    e.stamp = 12;
    e.meshGenerated = 1;
    e.modified = 1;
    e.mergeNumber = 3;
    std::vector<std::unique_ptr<CShape>> list;
    list.push_back(OneTriangle(0));
    // Null entries are dropped, so three list items leave two shapes, and shapes[1] is the
    // triangle built at x = 4, with its maximum at 5.
    list.push_back(nullptr);
    list.push_back(OneTriangle(4));
    e.replaceShapes(std::move(list));
    ASSERT_EQ(e.shapes.size(), 2u);
    EXPECT_EQ(e.shapes[1]->ownerStamp, 12);
    EXPECT_EQ(e.boxMax.x, 5.0f);
    EXPECT_EQ(e.meshGenerated + e.modified + e.mergeNumber, 0);
    EXPECT_EQ(e.getTriangleCount(), 2);
}

TEST(Entity, SummaryItemsOfBothLayouts) {
    CEntity e;
    FillEntity(e);
    std::unique_ptr<CTextXML> root(CTextXML::AddSection(nullptr, "casting"));
    e.writeSummary(root.get(), kEntityVersion);
    e.writeSummary(root.get(), 1.009f);
    // Both summaries land under the same root and are searched as one text. The newer one says
    // "Mesh Generated" and adds a Material section; the older one says "Meshed" and lists the HPDC
    // volume type.
    std::string text;
    CTextXML::WriteText(root.get(), 0, text);
    const std::string expectNew = "    [Entity]\n    ID : 3\n    Name : Cavity\n    Type : CAST(RUNNER)\n"
                                  "    Mesh Generated : TRUE\n    Max : 11, 2, 0\n    Min : 10, 0, 0\n"
                                  "\n        [Material]\n        Material ID : 42\n";
    EXPECT_NE(text.find(expectNew), std::string::npos) << text;
    const std::string expectOld = "    [Entity]\n    ID : 3\n    Name : Cavity\n    Type : CAST(RUNNER)\n"
                                  "    Meshed : TRUE\n    HPDC Volume Type : TRUE\n    Max : 11, 2, 0\n"
                                  "    Min : 10, 0, 0\n";
    EXPECT_NE(text.find(expectOld), std::string::npos) << text;
    // The entity has not been saved here, yet writing the summaries leaves the marker set in
    // displayFlags.
    EXPECT_TRUE(e.displayFlags & kDisplayFlagsMarker);
}

TEST(EntityCoil, RoundTripKeepsPipeValuesAndInputs) {
    CEntityCoil c;
    c.stamp = 2;
    c.name = "Coil";
    // dims holds inner radius, outer radius and height in that order; load copies them to
    // innerRadius, outerRadius and height, and the pipe's matrix to transform. The other values
    // all differ, so two fields swapped in the block would be noticed.
    c.pipe->dims[0] = 10;
    c.pipe->dims[1] = 20;
    c.pipe->dims[2] = 50;
    c.pipe->matrix.m[13] = 4.0f;
    c.value1 = 11;
    c.value2 = 22;
    c.value3 = 33;
    c.vector1 = Float3(1, 2, 3);
    c.input1.setConstant(1.5f);
    c.input2.setTable(0, 13, {Float2(0, 1), Float2(10, 2)});
    c.input3.setConstant(7.0f);
    EXPECT_EQ(c.getEntityKind(), 4);
    ZifTemp file("coil");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return c.save(f, kEntityVersion) == 1; }));
    CEntityCoil back;
    ASSERT_GT(file.read([&](ZIF_FILE* f) { return back.load(f, 1.02f, {}); }), 0);
    EXPECT_EQ(back.name, "Coil");
    EXPECT_EQ(back.innerRadius, 10.0f);
    EXPECT_EQ(back.outerRadius, 20.0f);
    EXPECT_EQ(back.height, 50.0f);
    EXPECT_EQ(back.transform.m[13], 4.0f);
    EXPECT_EQ(back.value1, 11);
    EXPECT_EQ(back.value2, 22);
    EXPECT_EQ(back.value3, 33);
    EXPECT_EQ(back.vector1.z, 3.0f);
    EXPECT_EQ(back.input1.getConstant(), 1.5f);
    ASSERT_EQ(back.input2.points.size(), 2u);
    EXPECT_EQ(back.input2.quantity, 13);
    EXPECT_EQ(back.input3.getConstant(), 7.0f);
    EXPECT_EQ(back.boxMin.x, -20.0f);
    EXPECT_EQ(back.boxMin.z, 0.0f);
    // The box comes from the pipe's dimensions alone: the 4 in matrix.m[13] does not shift it, or
    // this would be 24.
    EXPECT_EQ(back.boxMax.y, 20.0f);
    EXPECT_EQ(back.boxMax.z, 50.0f);
    // With R = 20, r = 10 and h = 50 the ends give pi x (400 + 100) and the walls 2 pi x 30 x 50,
    // about 10995.6 together. The volume is (400 - 100) x 50 x pi, about 47123.9.
    EXPECT_FLOAT_EQ(back.getArea(), 3.141592f * 500 + 6.283184f * 30 * 50);
    EXPECT_FLOAT_EQ(back.getVolume(), 300.0f * 50 * 3.141592f);

    // The coil records axis, centre and angle with its sign unchanged, whereas the plain entity
    // turns its shapes by the negated angle.
    back.rotate(1, Float3(1, 1, 1), 30.0f);
    EXPECT_EQ(back.axis.y, 1.0f);
    EXPECT_EQ(back.rotationValue, 30.0f);
    back.translate(Float3(0, 0, 5));
    EXPECT_EQ(back.origin.position.z, 5.0f);
    EXPECT_EQ(back.boxMax.z, 55.0f);
}

TEST(EntityIHIngot, RoundTripKeepsItsBlock) {
    CEntityIHIngot g;
    g.value1 = 9;
    g.input1.setConstant(1.0f);
    g.input2.setConstant(2.0f);
    g.input3.setConstant(3.0f);
    // The block stores input2, input3 and input4 ahead of input1, so each input gets its own value
    // to expose a mix-up. The shape belongs to the generic record in front of the block, and
    // reading it wrongly would also shift value1.
    g.input4.setTable(3, 25, {Float2(20, 4), Float2(30, 5)});
    g.addShape(OneTriangle(0));
    EXPECT_EQ(g.getEntityKind(), 3);
    ZifTemp file("ingot");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return g.save(f, kEntityVersion) == 1; }));
    CEntityIHIngot back;
    ASSERT_GT(file.read([&](ZIF_FILE* f) { return back.load(f, 1.02f, {}); }), 0);
    EXPECT_EQ(back.value1, 9);
    EXPECT_EQ(back.input1.getConstant(), 1.0f);
    EXPECT_EQ(back.input2.getConstant(), 2.0f);
    EXPECT_EQ(back.input3.getConstant(), 3.0f);
    ASSERT_EQ(back.input4.points.size(), 2u);
    EXPECT_EQ(back.input4.points[1].y, 5.0f);
    EXPECT_EQ(back.shapes.size(), 1u);
}

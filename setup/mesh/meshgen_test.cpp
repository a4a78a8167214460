/*
 * Runs mesh generation on small box models and compares cell ids, volumes, flags and progress
 * answers with numbers that can be worked out by hand. Most tests set up a Doc, give it a cubic
 * domain and mould settings, add entities, call Run and read the cells back. Running again on the
 * same Doc replaces the mesh, so references into it have to be taken anew. The failure and
 * headless tests go through GenerateMeshCallback under a ProgressRunner, where DoModal answers 1
 * for success and 2 for cancel; the last test drives that runner without a mesh.
 */
#include "setup/mesh/meshgen.h"

#include "platform/base/usermsg.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshblock.h"
#include "setup/mesh/meshtestkit.h"
#include "setup/model/entity/shapetest.h"
#include "setup/model/values/progress.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using meshkit::Add;

namespace {

// The pool and the blocks are built on the address of data, doc holds plain pointers to all three
// and the callback captures this, so data must stay the first member and a Doc must not be copied
// or moved. Destruction runs backwards: doc and its mesh go before the pool.
struct Doc {
    CMeshData data;
    CGeomEntityPool pool{&data};
    CTnBlock blocks{&data};
    MeshDocument doc;
    int updates = 0;
    Doc() {
        doc.entityPool = &pool;
        doc.meshData = &data;
        doc.blocks = &blocks;
        doc.updateAfterModelChange = [this](bool) { ++updates; };
    }
    // Domain [0, n] per axis with unit cells and the given mould settings.
    void Domain(float n, int domainType, int mouldType, float shell = 0.0f) {
        data.domainMin = Float3(0, 0, 0);
        data.domainMax = Float3(n, n, n);
        for (float& s : data.sizes.uniformSize)
            s = 1.0f;
        // The tests use domainType 0 for mode 0, which voxelises the cast alone, and domainType 1
        // with mouldType 0 to 3 for the generated mould, the shell, the mould entity and the
        // generated cavity.
        data.liveMould.domainType = domainType;
        data.liveMould.mouldType = mouldType;
        data.liveMould.shellThickness = shell;
    }
    int Run(int subdivision = 1, int vote = 0) { return GenerateDocumentMesh(doc, 0, vote, 0, 0.02f, subdivision); }
    int32_t At(int i, int j, int k) const { return doc.mesh->cellAt(i, j, k); }
};

// Lower corner, then upper corner. With unit cells it covers the indices 2 to 4 on each axis, 27
// cells.
const float kCastBox[6] = {2, 2, 2, 5, 5, 5};

} // namespace

TEST(MeshGeneration, UniformCountsAreTheNearestWholeNumber) {
    struct Case {
        float extent;
        int32_t count;
        float lastNode;
    };
    // With spacing 2 from origin 1: 10.4 / 2 = 5.2 gives 5 cells and a last node at 1 + 5 * 2 =
    // 11; 5.5 gives 6 and 13; 0.2 would round to none, but one cell is the least, ending at 3.
    const Case cases[] = {{10.4f, 5, 11.0f}, {11.0f, 6, 13.0f}, {0.4f, 1, 3.0f}};
    for (const auto& c : cases) {
        COrthoMesh m;
        const float origin[3] = {1, 1, 1}, ext[3] = {c.extent, c.extent, c.extent}, h[3] = {2, 2, 2};
        ASSERT_EQ(m.buildUniformGrid(origin, ext, h), 1);
        EXPECT_EQ(m.nx(), c.count) << c.extent;
        EXPECT_EQ(m.node[0].back(), c.lastNode);
        EXPECT_EQ(m.extent[0], c.extent); // the stored extent stays as requested
        // An index below the grid answers with a node 1e10 below the origin. Floats near 1e10 are
        // 1024 apart, so the origin's 1 vanishes in the subtraction.
        EXPECT_EQ(m.nodeAt(0, -1), 1.0f - 1e10f);
    }
}

TEST(MeshGeneration, ModeZeroVoxelisesOnlyTheCast) {
    Doc d;
    d.Domain(8, 0, 0);
    Add(d.pool, "mould", ENTITY_MOLD, PART_NONE, (const float[6]){0, 0, 0, 8, 8, 8});
    ASSERT_EQ(d.Run(), 1);
    for (int32_t v : d.doc.mesh->cells)
        ASSERT_EQ(v, 0); // no CAST entity: nothing is filled
    // The mould box covers the whole domain in both runs, so the zeros above and at (0, 0, 0)
    // below come from the mode, not from a lack of entities.
    CEntity* cast = Add(d.pool, "cast", ENTITY_CAST, PART_CAVITY, kCastBox);
    tn::UserMessageRecorder rec;
    ASSERT_EQ(d.Run(), 1);
    EXPECT_EQ(d.At(3, 3, 3), cast->id);
    EXPECT_EQ(d.At(0, 0, 0), 0);
    EXPECT_EQ(cast->meshGenerated, 1);
    EXPECT_TRUE(rec.ids().empty()); // one cast part: no warning
    EXPECT_EQ(d.doc.mesh->getEntityVolume(cast->id), 27.0f);
    EXPECT_GE(d.doc.mesh->generationTime, 0.0f);
}

// STL files whose facets carry zero normals gave a cast without a single cell: the scan lines
// take their crossings from the normals. The reader now recomputes them from the vertices.
TEST(MeshGeneration, CastReadFromAnStlWithZeroNormalsIsMeshed) {
    std::unique_ptr<CTriMesh> box = meshkit::TriMesh(testshapes::Box(2, 2, 2, 5, 5, 5));
    // Cleared before the file is written, so the zeros are in the STL itself and the reader has to
    // replace them.
    for (TriFace& t : box->triangles)
        t.normal = Float3(0, 0, 0);
    shapetest::TempDir dir("zeronormals");
    shapetest::WriteFile(dir / "cast.stl", shapetest::BinaryStl(*box));
    auto read = std::make_unique<CTriMesh>();
    ASSERT_EQ(CTriMesh::ReadStl(*read, dir / "cast.stl"), 0);
    Doc d;
    d.Domain(8, 0, 0);
    CEntity* cast = d.pool.createEntity("cast", std::move(read));
    cast->type = ENTITY_CAST;
    cast->part = PART_CAVITY;
    d.pool.sortAndRenumber();
    ASSERT_EQ(d.Run(), 1);
    EXPECT_EQ(d.At(3, 3, 3), cast->id);
    EXPECT_EQ(d.doc.mesh->getEntityVolume(cast->id), 27.0f);
}

TEST(MeshGeneration, ModeOneFillsTheRestWithTheGeneratedMould) {
    Doc d;
    d.Domain(8, 1, 0);
    CEntity* cast = Add(d.pool, "cast", ENTITY_CAST, PART_CAVITY, kCastBox);
    ASSERT_EQ(d.Run(), 1);
    COrthoMesh& m = *d.doc.mesh;
    ASSERT_NE(m.mouldEntity.get(), nullptr);
    const int32_t mould = m.getGeneratedMouldNumber();
    EXPECT_EQ(m.mouldEntity->name, "Mold(Generated)");
    EXPECT_EQ(m.cellAt(-1, -1, -1), mould);
    EXPECT_EQ(m.cellAt(8, 8, 8), mould);
    EXPECT_EQ(m.cellAt(0, 0, 0), mould);
    EXPECT_EQ(m.cellAt(3, 3, 3), cast->id);
    // 485 cells: all 512 of the domain but the 27 of the cast. The area checked next is the six
    // cast faces of 3 * 3.
    EXPECT_EQ(m.mouldEntity->volume, 512.0f - 27.0f);
    // The border holds the mould: only the faces towards the cast count.
    EXPECT_EQ(m.mouldEntity->area, 54.0f);
    EXPECT_EQ(d.pool.entities.size(), 2u);
    // m refers into the mesh and dangles from here on; cast lives in the pool and outlives it.
    DeleteDocumentMesh(d.doc);
    EXPECT_EQ(d.pool.entities.size(), 1u); // the generated mould goes with its mesh
    EXPECT_EQ(cast->meshGenerated, 0);
}

TEST(MeshGeneration, ShellGrowsAroundTheCastOnly) {
    Doc d;
    d.Domain(10, 1, 1, 1.5f);
    CEntity* cast = Add(d.pool, "cast", ENTITY_CAST, PART_CAVITY, (const float[6]){3, 3, 3, 7, 7, 7});
    // The insert touches the cast's face at x = 7 and the attached part its face at z = 3, so both
    // stand where the shell would grow; the side below x = 3 is free.
    CEntity* insert = Add(d.pool, "insert", ENTITY_INSERTED, PART_NONE, (const float[6]){7, 4, 4, 8, 6, 6});
    CEntity* attached = Add(d.pool, "attached", ENTITY_ATTACHED, PART_NONE, (const float[6]){4, 4, 1, 6, 6, 3});
    ASSERT_EQ(d.Run(), 1);
    COrthoMesh& m = *d.doc.mesh;
    const int32_t shell = m.getGeneratedMouldNumber();
    ASSERT_GT(shell, 0);
    EXPECT_EQ(m.mouldEntity->name, "Shell Mold(Generated)");
    EXPECT_EQ(m.cellAt(5, 5, 5), cast->id);      // the inner cast cell grows nothing and stays
    EXPECT_EQ(m.cellAt(2, 5, 5), shell);         // within 1.5 below x = 3
    EXPECT_EQ(m.cellAt(0, 5, 5), 0);             // beyond the thickness
    EXPECT_EQ(m.cellAt(7, 5, 5), insert->id);    // inserted cells are never replaced
    EXPECT_EQ(m.cellAt(5, 5, 2), shell);         // attached cells within the thickness are
    EXPECT_EQ(m.cellAt(5, 5, 1), attached->id);  // ... and those beyond it stay
    EXPECT_GT(m.mouldEntity->volume, 0.0f);
}

TEST(MeshGeneration, MouldEntityWinsOverlapsAndModeFourMakesTheCavity) {
    Doc d;
    d.Domain(8, 1, 2);
    CEntity* cast = Add(d.pool, "cast", ENTITY_CAST, PART_CAVITY, kCastBox);
    CEntity* mould = Add(d.pool, "mould", ENTITY_MOLD, PART_NONE, (const float[6]){4, 0, 0, 8, 8, 8});
    ASSERT_EQ(d.Run(), 1); // mode 3
    EXPECT_EQ(d.At(4, 3, 3), mould->id);
    EXPECT_EQ(d.At(2, 3, 3), cast->id);
    EXPECT_EQ(d.At(0, 0, 0), 0);

    d.data.liveMould.mouldType = 3; // mode 4: the mould's cavity becomes the cast
    ASSERT_EQ(d.Run(), 1);
    COrthoMesh& m = *d.doc.mesh;
    ASSERT_NE(m.cavityEntity.get(), nullptr);
    const int32_t cav = m.cavityEntity->id;
    EXPECT_EQ(m.cavityEntity->name, "Cavity(Generated)");
    EXPECT_EQ(m.cavityEntity->type, ENTITY_CAST);
    EXPECT_EQ(m.cellAt(0, 0, 0), cav);
    EXPECT_EQ(m.cellAt(5, 5, 5), mould->id);
    EXPECT_EQ(m.cellAt(3, 3, 3), cast->id);
    // Outside the mould lie 4 layers of 64 cells, 256 in all. The cast keeps its cells at i = 2
    // and 3, 2 * 9 = 18, which leaves 238.
    EXPECT_EQ(m.cavityEntity->volume, 4.0f * 64.0f - 18.0f);
    EXPECT_EQ(m.cavityEntity->boxMax.x, 3.0f); // lower node of its highest cell
    const size_t count = d.pool.entities.size();
    DeleteDocumentMesh(d.doc);
    EXPECT_EQ(d.pool.entities.size(), count - 1);
}

TEST(MeshGeneration, SubdivisionDecidesTheCutCells) {
    Doc d;
    d.Domain(8, 0, 0);
    // The lower face at 2.5 cuts the cells at i = 2 in half: nine halves and two full layers of
    // nine give the volume 22.5 checked at the end.
    Add(d.pool, "cast", ENTITY_CAST, PART_CAVITY, (const float[6]){2.5f, 2, 2, 5, 5, 5});
    ASSERT_EQ(d.Run(1), 1);
    EXPECT_EQ(d.doc.mesh->cutCellsValid, 0);
    EXPECT_EQ(d.doc.mesh->subdivision, 1);
    ASSERT_EQ(d.Run(3), 1);
    EXPECT_EQ(d.doc.mesh->cutCellsValid, 1);
    EXPECT_EQ(d.doc.mesh->subdivision, 3);
    EXPECT_TRUE(d.doc.mesh->cutCells->hasStates());
    ASSERT_EQ(d.Run(2), 1); // sub-rays at 2.25 and 2.75 see half of the first column
    EXPECT_NEAR(d.doc.mesh->getCastVolume(), 2.5f * 9.0f, 1e-3);
}

TEST(MeshGeneration, FailuresLeaveNoMeshAndFinishWithFailure) {
    struct Case {
        float cellSize;
        int subdivision;
        unsigned message;
    };
    // Sub-divisions 0 and 101 lie just outside 1..100. A cell size of 1e-7 asks for 8 / 1e-7 = 8e7
    // cells per axis, a grid that is refused with message 59418; a message of 0 means that the
    // case checks none.
    const Case cases[] = {{1.0f, 0, 0}, {1.0f, 101, 0}, {1e-7f, 1, 59418}};
    for (const auto& c : cases) {
        Doc d;
        d.Domain(8, 0, 0);
        for (float& s : d.data.sizes.uniformSize)
            s = c.cellSize;
        CEntity* cast = Add(d.pool, "cast", ENTITY_CAST, PART_CAVITY, kCastBox);
        tn::UserMessageRecorder rec;
        MeshGenerationRequest r = MakeUniformMeshRequest(d.doc, nullptr);
        r.subdivision = c.subdivision;
        ProgressRunner runner(GenerateMeshCallback, &r);
        // The runner needs the request's address and the request needs the runner, so progress is
        // filled in last, but before DoModal starts the worker.
        r.progress = &runner;
        EXPECT_EQ(runner.DoModal(), 2) << c.subdivision;
        EXPECT_EQ(d.doc.mesh, nullptr);
        EXPECT_EQ(cast->meshGenerated, 0);
        EXPECT_TRUE(d.doc.modified);
        EXPECT_EQ(d.updates, 1);
        if (c.message != 0) {
            EXPECT_EQ(rec.ids(), std::vector<unsigned>{c.message});
        }
        EXPECT_EQ(GetCurrentProgress(), nullptr);
    }
}

TEST(MeshGeneration, HeadlessRunnerReportsSuccess) {
    Doc d;
    d.Domain(8, 0, 0);
    Add(d.pool, "cast", ENTITY_CAST, PART_CAVITY, kCastBox);
    // Set before the request is made, since that takes over the dialog values.
    d.doc.scheme.subdivision = 2;
    MeshGenerationRequest r = MakeUniformMeshRequest(d.doc, nullptr);
    ProgressRunner runner(GenerateMeshCallback, &r);
    r.progress = &runner;
    EXPECT_EQ(runner.DoModal(), 1);
    ASSERT_NE(d.doc.mesh, nullptr);
    EXPECT_EQ(d.doc.mesh->subdivision, 2);
    EXPECT_EQ(runner.finishCount(), 1);
    EXPECT_FALSE(d.doc.meshOutdated);
}

TEST(MeshGeneration, VariableGridComesFromTheBlocks) {
    Doc d;
    d.Domain(8, 0, 0);
    Add(d.pool, "cast", ENTITY_CAST, PART_CAVITY, kCastBox);
    for (int a = 0; a < 3; ++a) {
        d.blocks.domainMax[a] = 8.0f;
        auto* b = new CMeshBlock(a);
        b->end = 8.0f;
        b->fixed = 1;
        // Along x 4 cells over 8 have size 2. The uniform sizes would give 8 cells there, so nx()
        // of 4 shows that the blocks made the grid.
        b->cellCount = a == 0 ? 4 : 8;
        b->buildCells(true);
        d.blocks.addBlock(b);
    }
    ASSERT_EQ(GenerateDocumentMesh(d.doc, 1, 0, 0, 0.02f, 1), 1);
    EXPECT_EQ(d.doc.mesh->nx(), 4);
    EXPECT_EQ(d.doc.mesh->size[0][0], 2.0f);
    EXPECT_EQ(d.doc.mesh->ny(), 8);
    const COrthoMesh* built = d.doc.mesh.get();
    // No such grid mode, a sub-division out of range: refused before a new grid, the old mesh stays.
    EXPECT_EQ(GenerateDocumentMesh(d.doc, 2, 0, 0, 0.02f, 1), 0);
    EXPECT_EQ(GenerateDocumentMesh(d.doc, 1, 0, 0, 0.02f, 101), 0);
    EXPECT_EQ(d.doc.mesh.get(), built);
}

TEST(ProgressRunner, StepsPositionsAndAWorkerWithoutFinish) {
    // The worker's own thread and the caller's give the same answers and the same state.
    for (const bool onCaller : {false, true}) {
        SCOPED_TRACE(onCaller ? "on the calling thread" : "on a worker thread");
        auto run = [onCaller](ProgressRunner& r) { return onCaller ? r.RunOnCallingThread() : r.DoModal(); };
        ProgressRunner idle([](void*) -> unsigned { return 0; }, nullptr);
        EXPECT_EQ(run(idle), 2); // nobody called Finish: closed as Cancel
        // The worker needs the runner it is passed to, so it captures this pointer by reference
        // and reads it only when it runs; the address is filled in after the construction.
        ProgressRunner* self = nullptr;
        std::vector<int> seen;
        std::string message;
        std::thread::id worker;
        ProgressRunner r(
            [&](void*) -> unsigned {
                worker = std::this_thread::get_id();
                self->SetPos(1); // not beyond the minimum increment of 1
                seen.push_back(self->position());
                self->SetPos(2);
                seen.push_back(self->position());
                self->SetPos(1); // backwards never moves
                seen.push_back(self->position());
                // The position 2 is now the upper end: three more steps leave it there, at 100
                // percent.
                self->SetRange(0, 2);
                for (int i = 0; i < 3; ++i)
                    self->StepIt();
                seen.push_back(self->position());
                seen.push_back(self->percent());
                self->SetMessage(59745u);
                message = self->message();
                self->Finish(true, false);
                return 0;
            },
            nullptr);
        self = &r;
        EXPECT_EQ(run(r), 1);
        EXPECT_EQ(seen, (std::vector<int>{0, 2, 2, 2, 100}));
        EXPECT_EQ(message, "Generating Mesh");
        EXPECT_EQ(worker == std::this_thread::get_id(), onCaller);
        // A failed worker's Finish is Cancel either way.
        ProgressRunner failed([&](void*) -> unsigned { return self->Finish(false, false); }, nullptr);
        self = &failed;
        EXPECT_EQ(run(failed), 2);
    }
}

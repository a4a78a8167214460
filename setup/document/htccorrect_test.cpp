// The heat-transfer correction on open against a real enciphered materials database.
#include "setup/document/tqgeomdoc.h"

#include "setup/mesh/orthomesh.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/contacts/contactstest.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <gtest/gtest.h>

namespace {

// Each test runs the correction on a small document built here, so the outcome depends on the type
// written into one contact and on what the database can answer.
class HtcCorrection : public contactstest::MaterialDb {
protected:
    // Cast (material 1) inside a mould (material 2) on a 4 x 3 x 2 mesh; the cast-mould
    // contact gets the definition type `type`.
    CBoundary* Build(CTQGeomDoc& doc, int type) {
        CGeomEntityPool& pool = doc.entityPool();
        CEntity* cast = pool.createEntity("Cast", nullptr);
        cast->type = ENTITY_CAST;
        cast->part = PART_CAVITY;
        cast->material = Material(0, 1);
        CEntity* mould = pool.createEntity("Mould", nullptr);
        mould->type = ENTITY_MOLD;
        mould->material = Material(0, 2);
        // The cells below store entity ids, so numbering must be final before the mesh is filled.
        pool.sortAndRenumber();
        auto mesh = std::make_unique<COrthoMesh>(&pool);
        mesh->setUniformAxis(0, 0, 10, 4);
        mesh->setUniformAxis(1, 0, 10, 3);
        mesh->setUniformAxis(2, 0, 10, 2);
        mesh->allocateCells();
        // Cells with i of 0 or 1 are cast and the rest mould, 12 each, so the two bodies touch
        // between i = 1 and i = 2.
        for (int32_t i = 0; i < 4; ++i)
            for (int32_t j = 0; j < 3; ++j)
                for (int32_t k = 0; k < 2; ++k) mesh->setCell(i, j, k, i < 2 ? cast->id : mould->id);
        doc.model.mesh = std::move(mesh);
        doc.updateAfterModelChange(1);
        CPrepData& prep = doc.prepData();
        for (const auto& c : prep.contactPool->contacts) {
            const CPrepEntity* a = prep.simEntityPool->findByStamp(c->firstStamp);
            const CPrepEntity* b = prep.simEntityPool->findByStamp(c->secondStamp);
            // The sum accepts the pair in either order; the inequality rules out two equal kinds
            // with the same total.
            if (a && b && a->kind + b->kind == ENTITY_CAST + ENTITY_MOLD && a->kind != b->kind) {
                c->htc->type = type;
                // The contact stays owned by the document's pool, so the pointer must not outlive
                // `doc`.
                return c.get();
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(HtcCorrection, OnlyKindsWithoutARowBecomeUserConstants) {
    AddHtc(1, 2, {{1, 600.0f, 1500.0f}}); // a gravity row only
    const struct {
        // Only bit 0 of the served kinds gets set: types 1 and 2 find their bit clear and are
        // replaced, while 3 and 5 lie outside 0..2 and are passed over.
        int type;
        bool replaced;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {5, false}};
    for (const auto& c : cases) {
        CTQGeomDoc doc;
        CBoundary* contact = Build(doc, c.type);
        ASSERT_NE(contact, nullptr);
        // Counted after Build, so messages raised while building don't matter.
        const size_t before = doc.services->messages.size();
        EXPECT_EQ(doc.CorrectHeatTransfer(), c.replaced ? 1 : 0) << c.type;
        EXPECT_EQ(contact->htc->type, c.replaced ? 3 : c.type);
        if (c.replaced) {
            EXPECT_FLOAT_EQ(contact->htc->constantValue, 25122.0f);
            ASSERT_EQ(doc.services->messages.size(), before + 1);
            EXPECT_EQ(doc.services->messages.back(), "HTC values are corrected. Save a document please.");
        } else {
            EXPECT_EQ(doc.services->messages.size(), before);
        }
    }
}

TEST_F(HtcCorrection, AnUnreadableDatabaseKeepsTheDefinitionsAndWarnsOnce) {
    AddHtc(1, 2, {{1, 600.0f, 1500.0f}});
    // Type 1 has no row, so a readable database would replace it and return 1. Keeping it shows
    // that a failed open is not taken for a missing row.
    SetGeneralDatabasePathSource([] { return std::filesystem::path("/nonexistent/general.tdb"); });
    CTQGeomDoc doc;
    CBoundary* contact = Build(doc, 1);
    ASSERT_NE(contact, nullptr);
    const size_t before = doc.services->messages.size();
    EXPECT_EQ(doc.CorrectHeatTransfer(), 0);
    EXPECT_EQ(contact->htc->type, 1);
    EXPECT_EQ(doc.services->messages.size(), before + 1);
}

// Helpers of the contact tests: a real enciphered materials database made from the
// database's schema, material records pointing into it, and simulation entity pools.
#pragma once

#include "setup/model/values/testsupport.h"

#include "common/db/aracrypt.h"
#include "common/db/archive.h"
#include "platform/base/numfmt.h"
#include "setup/model/contacts/heattrans.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/entityselect.h"
#include "setup/model/fluid/defaulthtc.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/testkit/entityowner.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace contactstest {

inline std::string InstallationKey() {
    std::size_t length = 0;
    tn::db::GetDatabaseKey(nullptr, length);
    std::string key(length + 1, '\0');
    tn::db::GetDatabaseKey(key.data(), length);
    key.resize(length);
    return key;
}

// A general materials database with materials 1, 2 and 3 (heat-transfer part ids 10, 20,
// 30), installed as the program's general database for the test.
class MaterialDb : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tn_contacts_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        file_ = dir_ / "general.tdb";
        std::ofstream(file_).close();
        std::ifstream in(TN_DB_TEMPLATE);
        std::stringstream schema;
        schema << in.rdbuf();
        ASSERT_FALSE(schema.str().empty());
        Exec(schema.str() + "INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID) VALUES (1, 1, 1, 10), "
                            "(2, 1, 1, 20), (3, 1, 1, 30);");
        const std::filesystem::path path = file_;
        SetGeneralDatabasePathSource([path] { return path; });
    }
    void TearDown() override {
        SetGeneralDatabasePathSource(nullptr);
        SetBorrowedConnectionSource(nullptr);
        std::filesystem::remove_all(dir_);
    }

    void Exec(const std::string& sql) {
        sqlite3* db = OpenEncryptedDatabase(file_, InstallationKey());
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    // A heat-transfer record between two materials with rows (property id, x, y).
    void AddHtc(int mat1, int mat2, const std::vector<std::tuple<int, float, float>>& rows) {
        static int next = 0;
        const int id = ++next;
        // Numbers in the C locale: the program's locale may write a decimal comma.
        std::string sql = tn::FormatC("INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2) VALUES (%d, %d, %d);",
                                      id, mat1 * 10, mat2 * 10);
        for (const auto& [prop, x, y] : rows)
            sql += tn::FormatC(
                "INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (%d, %d, %.9g, %.9g);", id, prop,
                double(x), double(y));
        Exec(sql);
    }

    static CMaterialInfo Material(int kind, int index) {
        CMaterialInfo m;
        m.assigned = 1;
        m.userDatabase = kind;
        m.materialId = index;
        m.name = "material " + std::to_string(index);
        return m;
    }

    const std::filesystem::path& dbFile() const { return file_; }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_, file_;
};

// A model of entities with their simulation entities, the database above and the default
// heat-transfer table of testdata (SAND: CST-MLD 500, CST-INS 800, ALL-AIR 10;
// PRESSURIZED: CST-MLD 3000, ALL-AIR 20).
class ContactModel : public MaterialDb {
protected:
    void SetUp() override {
        MaterialDb::SetUp();
        CEntitySelection::Instance().clear();
        ResetDefaultHtcTable();
        ASSERT_EQ(LoadDefaultHtcTable(std::filesystem::path(TN_TESTDATA_DIR) / "default_htc.xml"),
                  1);
    }
    void TearDown() override {
        ResetDefaultHtcTable();
        CEntitySelection::Instance().clear();
        MaterialDb::TearDown();
    }

    // A model entity with its number, type and, for materialIndex > 0, a general-database
    // material.
    CEntity* Add(const char* name, int32_t type, int32_t id, int materialIndex = 0) {
        CEntity* e = model.createEntity(name, nullptr);
        e->type = type;
        e->part = type == ENTITY_CAST ? PART_CAVITY : PART_NONE;
        e->id = id;
        if (materialIndex > 0) e->material = Material(0, materialIndex);
        return e;
    }
    void Update(int32_t meshFlag = 0) { prep.simEntities.updateEntities(&model, &prep.links, meshFlag, false); }
    CPrepEntity* Sim(const CEntity* e) const { return prep.simEntities.findByStamp(e->stamp); }
    const CSimEntityPool& sims() const { return prep.simEntities; }

    CGeomEntityPool model;
    testsupport::EntityOwner prep;
};

} // namespace contactstest

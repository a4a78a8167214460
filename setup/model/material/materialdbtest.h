// A small enciphered materials database for the set-up tests, built through the cipher layer
// of the access code with the installation's key:
//   195  "AC4CH" (alloy "Al-Si"), density table (20, 2700) (600, 2500), liquidus 615,
//        solidus 555, permeability (0, 1) (1, 2)
//   26   "Water" (alloy "Liquid"), seven constants: density 998.2, specific heat 4182,
//        conductivity 0.6, liquidus 0, solidus 0, latent heat 0, viscosity 0.001
//   300  "Wash" (alloy "Coating"), conductivity 0.75
// Names are listed under "Commercial Name"; 195 also under "JIS" as "ADC-JIS".
#pragma once

#include "common/db/aracrypt.h"
#include "common/db/archive.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace setuptest {

inline std::string InstallationKey() {
    std::size_t length = 0;
    tn::db::GetDatabaseKey(nullptr, length);
    std::string key(length + 1, '\0');
    tn::db::GetDatabaseKey(key.data(), length);
    key.resize(length);
    return key;
}

inline const char* MaterialDbSql() {
    return R"(
CREATE TABLE TB_MAT (MAT_ID INTEGER PRIMARY KEY, MDB_ID INTEGER, ALS_ID INTEGER, HPRT_ID INTEGER, MAT_DATE TEXT, MAT_MEMO TEXT, MAT_ORIGIN INTEGER);
CREATE TABLE TB_NMS (NMS_ID INTEGER PRIMARY KEY, NMS_NAME TEXT);
CREATE TABLE TB_NM (NM_ID INTEGER PRIMARY KEY, MAT_ID INTEGER, NMS_ID INTEGER, NM_NAME TEXT);
CREATE TABLE TB_ALS (ALS_ID INTEGER PRIMARY KEY, ALS_NAME TEXT);
CREATE TABLE TB_PRP (PRP_ID INTEGER PRIMARY KEY, PRP_NAME TEXT);
CREATE TABLE TB_DAT (DAT_ID INTEGER PRIMARY KEY, MAT_ID INTEGER, PRP_ID INTEGER, GRP_X REAL, GRP_Y REAL);
INSERT INTO TB_NMS VALUES (1, 'Commercial Name'), (2, 'JIS');
INSERT INTO TB_ALS VALUES (1, 'Al-Si'), (2, 'Liquid'), (3, 'Coating');
INSERT INTO TB_PRP VALUES (1, 'Density'), (2, 'Specific Heat'), (3, 'Thermal Conductivity'),
  (4, 'Liquidus Temperature'), (5, 'Solidus Temperature'), (6, 'Latent Heat'), (7, 'Dynamic Viscosity'),
  (8, 'Permeability');
INSERT INTO TB_MAT VALUES (195, 1, 1, 0, '', '', 0), (26, 1, 2, 0, '', '', 0), (300, 1, 3, 0, '', '', 0);
INSERT INTO TB_NM VALUES (1, 195, 1, 'AC4CH'), (2, 195, 2, 'ADC-JIS'), (3, 26, 1, 'Water'), (4, 300, 1, 'Wash');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (195, 1, 600, 2500), (195, 1, 20, 2700), (195, 4, 0, 615), (195, 5, 0, 555), (195, 8, 1, 2), (195, 8, 0, 1),
  (26, 1, 0, 998.2), (26, 2, 0, 4182), (26, 3, 0, 0.6), (26, 4, 0, 0), (26, 5, 0, 0), (26, 6, 0, 0),
  (26, 7, 0, 0.001), (300, 3, 0, 0.75);
)";
}

// Creates the database in a fresh temporary folder and removes it with the object.
class MaterialDb {
public:
    // `moreSql` runs after the common content (further materials or curves of a test's own).
    explicit MaterialDb(const std::string& tag, const std::string& fileName = "user.tdb", const std::string& moreSql = {}) {
        dir_ = std::filesystem::temp_directory_path() / ("tn_matdb_" + std::to_string(::getpid()) + "_" + tag);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        path_ = dir_ / fileName;
        std::ofstream(path_).close();
        sqlite3* db = OpenEncryptedDatabase(path_, InstallationKey());
        EXPECT_NE(db, nullptr);
        if (db != nullptr) {
            EXPECT_EQ(sqlite3_exec(db, MaterialDbSql(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
            if (!moreSql.empty()) {
                EXPECT_EQ(sqlite3_exec(db, moreSql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
            }
            sqlite3_close(db);
        }
    }
    ~MaterialDb() { std::filesystem::remove_all(dir_); }
    const std::filesystem::path& path() const { return path_; }
    const std::filesystem::path& dir() const { return dir_; }
    std::unique_ptr<CArchiveConnection> open() const {
        return std::unique_ptr<CArchiveConnection>(OpenArchiveConnection(path_));
    }

private:
    std::filesystem::path dir_;
    std::filesystem::path path_;
};

} // namespace setuptest

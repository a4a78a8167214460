// Whole engine runs for the tests: a fixture database enciphered by the build, copied into a
// data folder whose path carries its HSER tag, the settings made through the exports in the
// client's order, the database read, and the result folder's files read back.
#pragma once

#include "thermo/api/tnthermo.h"
#include "thermo/db/cipher.h"
#include "thermo/db/dbkey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tn::thermo::testkit {

namespace fs = std::filesystem;

struct RunSetting {
    const char* database = "CUNI";
    int32_t calcType = 1;
    std::vector<std::pair<std::string, double>> composition; // balance element first, then %
    int32_t byWeight = 0;
    double tempStart = 1800.0, tempEnd = 1500.0, tempStep = -10.0;
    double fractionLimit = 0.01;
    bool boundarySearch = true;
    bool fastInterstitial = false;
    std::vector<std::string> phases; // empty: every phase of the database
};

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text enciphered with the installation's key as the data tool does; cut short by damage
// bytes (a file that fails to decipher).
inline void writeEnciphered(const fs::path& file, const std::string& text, std::size_t damage = 0) {
    DatabaseKey key{};
    std::string error;
    ASSERT_TRUE(loadDatabaseKey(databaseKeyFile(), key, &error)) << error;
    const std::string enciphered = encipherDataText(text, key);
    std::ofstream(file, std::ios::binary)
        .write(enciphered.data(), std::streamsize(enciphered.size() - damage));
}

// A data and a result folder of their own per run.
class EngineRun {
public:
    explicit EngineRun(const std::string& tag) {
        root_ = fs::temp_directory_path() / ("tn_thermo_calc_" + std::to_string(::getpid()) + "_" + tag);
        fs::remove_all(root_);
        fs::create_directories(root_ / "result");
    }
    ~EngineRun() { fs::remove_all(root_); }

    // A database of the test's own, enciphered with the installation's key as the data tool
    // does, under the tag that its HSER header names.
    void installDatabase(const std::string& tag, const std::string& text) {
        const fs::path data = root_ / tag / "dbs/thermo";
        fs::create_directories(data);
        writeEnciphered(data / "Al.db", text);
    }

    // Sets up and reads the database (a fixture unless installDatabase gave one); stdout of
    // the setters is swallowed.
    void configure(const RunSetting& r) {
        const fs::path data = root_ / r.database;
        fs::create_directories(data / "dbs/thermo");
        if (!fs::exists(data / "dbs/thermo/Al.db"))
            fs::copy_file(fs::path(TN_THERMO_FIXTURES) / (std::string(r.database) + ".db"), data / "dbs/thermo/Al.db");
        testing::internal::CaptureStdout();
        ::setDefaults();
        ::setDataPath((data.string() + "/").c_str());
        ::setResultPath(resultPath().c_str());
        ::setCalcType(r.calcType);
        ::setFastInterstitial(r.fastInterstitial);
        ::setMatType("Aluminium Alloy");
        ::readThermoDatabase();
        if (r.boundarySearch)
            ::setPBSearchOn();
        else
            ::setPBSearchOff();
        ::setTemperatureBoundsInK(r.tempStart, r.tempEnd, r.tempStep);
        ::setScheilFractionLimit(r.fractionLimit);
        if (r.phases.empty()) {
            ::setAllPhases();
        } else {
            std::vector<const char*> names;
            for (const std::string& p : r.phases)
                names.push_back(p.c_str());
            ::setPhases(names.data(), int32_t(names.size()));
        }
        std::vector<const char*> elements;
        std::vector<double> amounts;
        for (const auto& [e, v] : r.composition) {
            elements.push_back(e.c_str());
            amounts.push_back(v);
        }
        ::setElements(elements.data(), int32_t(elements.size()));
        ::setInputCompo(amounts.data(), int32_t(amounts.size()), r.byWeight);
        testing::internal::GetCapturedStdout();
    }

    std::string resultPath() const { return (root_ / "result").string() + "/"; }
    std::string file(const char* name) const { return readFile(root_ / "result" / name); }
    bool exists(const char* name) const { return fs::exists(root_ / "result" / name); }
    fs::path root() const { return root_; }

private:
    fs::path root_;
};

} // namespace tn::thermo::testkit

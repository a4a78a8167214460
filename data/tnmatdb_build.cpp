// tnmatdb_build: makes a delivered materials database from SQL text.
//
//   tnmatdb_build <out.tdb> <file.sql> [<file.sql> ...]
//
// The statements of the files run in the order given into a new file enciphered with the
// installation's database key (tnmatdb.conf beside this program, or the file that
// TARNOVALIS_MATDB_CONFIG names); <out.tdb> is replaced only by a complete, checked file.
// Exit status 0 on success, 1 on failure (the reason on standard error), 2 on bad usage.
#include "common/db/matdbbuild.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tnmatdb_build <out.tdb> <file.sql> [<file.sql> ...]\n");
        return 2;
    }
    std::vector<std::filesystem::path> sources(argv + 2, argv + argc);
    std::string key = tn::db::InstallationDatabaseKey();
    if (key.empty()) {
        std::fprintf(stderr, "tnmatdb_build: no database key: the installation file tnmatdb.conf is missing or damaged\n");
        return 1;
    }
    std::string error;
    const bool ok = tn::db::BuildMaterialDatabase(sources, argv[1], key, &error);
    std::fill(key.begin(), key.end(), '\0');
    if (!ok) {
        std::fprintf(stderr, "tnmatdb_build: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}

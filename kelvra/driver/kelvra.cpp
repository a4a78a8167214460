// kelvra <material file> ...: runs the thermodynamic engine on the first argument that reads
// as a material file. The engine's data comes from the installation (the program's folder, or
// TARNOVALIS_THERMO_DATA); it computes in a private folder, and its property table goes to the
// material file's own folder, whatever folders the file names: a file must not send the
// engine's writes elsewhere. With -keep, the engine's other files are saved there too. When no
// argument reads, each is named with the reason.
#include "kelvra/driver/driver.h"

#include "platform/base/process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <strings.h>

namespace fs = std::filesystem;

namespace {

std::string folderText(const fs::path& folder) {
    std::string text = folder.string();
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

std::string dataFolder() {
    if (const char* data = std::getenv("TARNOVALIS_THERMO_DATA"); data && *data) return folderText(data);
    return folderText(tn::ProgramDir());
}

std::string resultFolder(const fs::path& file, const kelvra::MatCalcInput& record) {
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::absolute(file, ec).parent_path(), ec);
    const std::string text = folderText(folder);
    if (record.resPath[0] && folderText(fs::weakly_canonical(record.resPath, ec)) != text)
        std::fprintf(stderr, "kelvra: the result folder %s is not the material file's; %s is used\n", record.resPath,
                     text.c_str());
    return text;
}

} // namespace

int main(int argc, char** argv) {
    // The module shows each line as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string reasons;
    bool keep = false;
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const bool isKeep = ::strcasecmp(argv[i], "-keep") == 0;
        keep = keep || isKeep;
        files += isKeep ? 0 : 1;
    }
    for (int i = 1; i < argc; ++i) {
        if (::strcasecmp(argv[i], "-keep") == 0) continue;
        kelvra::MatCalcInput record;
        std::string why;
        if (!kelvra::LoadMaterialFile(argv[i], record, &why)) {
            reasons += std::string("kelvra: ") + argv[i] + ": " + why + "\n";
            continue;
        }
        std::printf(">>> Datafile load success.\n");
        std::fflush(nullptr);
        return kelvra::RunFromMaterialFile(record, argv[i], dataFolder(), resultFolder(argv[i], record), keep);
    }
    std::printf(">>> Datafile load failure.\n");
    std::fputs(files == 0 ? "kelvra: no material file was given (usage: kelvra <file.kmf>)\n" : reasons.c_str(),
               stderr);
    std::fflush(nullptr);
    return 2;
}

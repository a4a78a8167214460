#include "compute/app/runpreflight.h"

#include "compute/input/inputdigest.h"
#include "compute/input/setupreader.h"
#include "compute/input/solverinput.h"
#include "compute/output/frames.h"
#include "compute/output/restarttrailer.h"
#include "compute/state/runfault.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace tn::compute {
namespace {

bool IsStaleTemporary(const std::string& name) {
    const auto at = name.rfind(".tmp");
    if (at == std::string::npos) return false;
    const std::string rest = name.substr(at + 4);
    if (!rest.empty()) {
        if (rest.size() != 6) return false;
        for (const char c : rest)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    // The target's own name keeps an extension before ".tmp": "demo.mid.tmp1a2b3c".
    const std::string target = name.substr(0, at);
    const auto dot = target.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < target.size();
}

// A frame is written plain under its packed name and packed in place afterwards; a run killed
// in between leaves it plain, and the resumed run starts after it. Packed here, the folder of a
// resumed run holds the same files as that of a run never stopped.
void PackFramesLeftPlain(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if ((ext != ".tqrx" && ext != ".tqfx") || !it->is_regular_file(ec)) continue;
        char head[8] = {};
        std::ifstream(it->path(), std::ios::binary).read(head, sizeof head);
        if (std::memcmp(head, "_zifile_", sizeof head) != 0)
            CompressResultFileThread(it->path(), it->path(), 1);
    }
}

} // namespace

int RemoveStaleTemporaries(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsStaleTemporary(name) || !it->is_regular_file(ec)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

void PrepareRunInputs(const SolverInputArgs& args) {
    InputFiles files;
    try {
        files = LocateInputFiles(args);
    } catch (const InputError& e) {
        throw RunRefused(e.what());
    }
    RunIdentity id;
    std::string why;
    if (!DigestInputFiles(files, args.projectFolder, id.digest, &why)) throw RunRefused(why);
    id.known = true;
    id.saveStamp = files.header.SaveStamp;
    CurrentRunIdentity = id;

    const std::filesystem::path results = std::filesystem::path(args.projectFolder) / (args.projectName + "_Res");
    // This process holds the folder's lock: whatever temporary lies here, its writer is dead.
    RemoveStaleTemporaries(results);
    if (!args.restarting) return;

    const std::filesystem::path mid = results / (args.projectName + ".mid");
    RestartTrailer t;
    if (CheckRestartFile(mid, mid.string(), CurrentRunIdentity, &t, &why) != RestartCheck::Ok) throw RunRefused(why);
    PackFramesLeftPlain(results);
    // The steps after the save are run again: their log rows go, so each row stands once.
    const std::filesystem::path log = results / (args.projectName + ".inf");
    std::error_code ec;
    const auto size = std::filesystem::file_size(log, ec);
    if (!ec && t.runLogLength >= 0 && static_cast<uintmax_t>(t.runLogLength) < size)
        std::filesystem::resize_file(log, static_cast<uintmax_t>(t.runLogLength), ec);
}

} // namespace tn::compute

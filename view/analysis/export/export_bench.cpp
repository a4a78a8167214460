// Speed of the export archive: 2 GB of stored members packed into one archive, in MB/s, beside
// a plain copy of the same files through a 1 MiB buffer on the same disk in the same run (the
// ratio says how much of the disk's speed packing keeps). The files go to $TN_BENCH_DIR, else
// the current folder (not /tmp, which may be memory); with less than 4.5 GB free there the
// benchmark is skipped with a message. Built, not run as a test: tn_view_export_bench.
#include "view/analysis/export/exportresult.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kMembers = 8;
constexpr std::uintmax_t kMemberBytes = std::uintmax_t(256) << 20; // 8 x 256 MiB = 2 GiB
constexpr std::size_t kBlock = std::size_t(1) << 20;

fs::path BenchFolder() {
    const char* env = std::getenv("TN_BENCH_DIR");
    return fs::path(env && *env ? env : ".") / "tn_export_bench";
}

bool WriteMember(const fs::path& path, std::vector<char>& block) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    for (std::uintmax_t done = 0; ok && done < kMemberBytes; done += block.size()) {
        block[0] = char(done >> 20); // no two blocks alike
        ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
    }
    return std::fclose(f) == 0 && ok;
}

bool PlainCopy(const fs::path& from, const fs::path& to, std::vector<char>& block) {
    FILE* in = std::fopen(from.c_str(), "rb");
    FILE* out = in ? std::fopen(to.c_str(), "wb") : nullptr;
    bool ok = in && out;
    while (ok) {
        const std::size_t n = std::fread(block.data(), 1, block.size(), in);
        if (n > 0 && std::fwrite(block.data(), 1, n, out) != n) ok = false;
        if (n < block.size()) break;
    }
    if (in) std::fclose(in);
    if (out && std::fclose(out) != 0) ok = false;
    return ok;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_StoredArchive2GB(benchmark::State& state) {
    const fs::path dir = BenchFolder();
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::space_info space = fs::space(dir, ec);
    const std::uintmax_t total = kMembers * kMemberBytes;
    if (ec || space.available < total * 2 + (std::uintmax_t(512) << 20)) {
        state.SkipWithError(("not enough free disk space in " + dir.string() +
                             " (4.5 GB needed: set TN_BENCH_DIR to a folder with room)")
                                .c_str());
        fs::remove_all(dir, ec);
        return;
    }
    std::vector<char> block(kBlock, 'r');
    std::vector<std::string> members;
    for (int i = 0; i < kMembers; ++i) {
        members.push_back((dir / ("member" + std::to_string(i) + ".res")).string());
        if (!WriteMember(members.back(), block)) {
            state.SkipWithError("the source members could not be written");
            fs::remove_all(dir, ec);
            return;
        }
    }
    const std::string archive = (dir / "bench.tqres").string();
    double copyMBs = 0.0, packMBs = 0.0;
    for (auto _ : state) {
        // The plain copy first, removed before packing so the disk holds one copy at a time.
        auto t0 = std::chrono::steady_clock::now();
        for (const std::string& m : members)
            PlainCopy(m, m + ".copy", block);
        const double copy = Seconds(t0);
        for (const std::string& m : members)
            fs::remove(m + ".copy", ec);

        t0 = std::chrono::steady_clock::now();
        std::string error;
        const bool packed = tn::view::PackExportArchive(archive, members, {}, &error);
        const double pack = Seconds(t0);
        if (!packed) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(pack);
        copyMBs = double(total) / 1e6 / copy;
        packMBs = double(total) / 1e6 / pack;
        fs::remove(archive, ec);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(total));
    state.counters["archive_MB/s"] = packMBs;
    state.counters["plain_copy_MB/s"] = copyMBs;
    state.counters["archive/copy"] = copyMBs > 0 ? packMBs / copyMBs : 0.0;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_StoredArchive2GB)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();

// The harnesses' main in an ordinary build: runs the harness once over each file named (a
// folder: every file in it, in name order), so the tests build every harness and replay its
// corpus and the kept findings. A crash, a sanitizer report or a broken check fails the test.
//
// Usage: <harness> file-or-folder ...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        if (fs::is_directory(arg)) {
            std::vector<fs::path> files;
            for (const fs::directory_entry& e : fs::directory_iterator(arg))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else if (fs::is_regular_file(arg)) {
            inputs.push_back(arg);
        } else {
            std::fprintf(stderr, "replay: %s is no file or folder\n", argv[i]);
            return 2;
        }
    }
    // The readers' scratch files go to a folder of this run's own, removed at the end.
    std::string tmpl = (fs::temp_directory_path() / "tn_replay.XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) {
        std::perror("replay: mkdtemp");
        return 2;
    }
    ::setenv("TMPDIR", tmpl.c_str(), 1);

    static const uint8_t kNone = 0;
    LLVMFuzzerTestOneInput(&kNone, 0); // libFuzzer's first input too
    for (const fs::path& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.eof() && in.fail()) {
            std::fprintf(stderr, "replay: %s cannot be read\n", p.c_str());
            return 2;
        }
        // A copy of the exact size, so a read past the input's end is a sanitizer's finding.
        std::vector<uint8_t> data(bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput(data.empty() ? &kNone : data.data(), data.size());
    }
    std::error_code ec;
    fs::remove_all(tmpl, ec);
    std::printf("replay: %zu inputs, no finding\n", inputs.size() + 1);
    return 0;
}

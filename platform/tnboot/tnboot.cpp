#include "platform/tnboot/tnboot.h"

#include "platform/base/process.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tnboot {

namespace {

std::mutex g_mutex;
fs::path g_converter;         // empty: beside the program
fs::path g_source;            // of the running import
std::set<fs::path> g_folders; // private folders made by this process

std::string lowerExt(const fs::path& p) {
    std::string e = p.extension().string();
    for (char& c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

// Reads the converter's stdout and stderr until both close; PROGRESS lines go to the callback.
void drain(tn::Process& proc, ProgressCallback callback, int& lastProgress, std::string& errText) {
    std::string outLine;
    pollfd fds[2] = {{proc.stdoutFd(), POLLIN, 0}, {proc.stderrFd(), POLLIN, 0}};
    int open = 2;
    char buf[4096];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                fds[i].fd = -1;
                --open;
                continue;
            }
            if (i == 1) {
                if (errText.size() < 4096) errText.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            for (ssize_t k = 0; k < n; ++k) {
                if (buf[k] != '\n') {
                    if (outLine.size() < 256) outLine.push_back(buf[k]);
                    continue;
                }
                if (outLine.rfind("PROGRESS ", 0) == 0) {
                    const int v = std::atoi(outLine.c_str() + 9);
                    lastProgress = std::clamp(v, 0, 100);
                    if (callback) callback(static_cast<unsigned>(lastProgress));
                }
                outLine.clear();
            }
        }
    }
}

} // namespace

int app_initialize() {
    return 0;
}

int app_uninitialize() {
    return 0;
}

bool IsCadFile(const fs::path& path) {
    const std::string e = lowerExt(path);
    return e == ".stp" || e == ".step" || e == ".igs" || e == ".iges";
}

void SetConverterPath(const fs::path& path) {
    std::lock_guard<std::mutex> g(g_mutex);
    g_converter = path;
}

fs::path ConverterPath() {
    std::lock_guard<std::mutex> g(g_mutex);
    return g_converter.empty() ? tn::ProgramDir() / "tnimport3d" / "tnsolid2tri" : g_converter;
}

ConvertResult RunCadConverter(const fs::path& input, ProgressCallback callback) {
    ConvertResult result;
    const fs::path converter = ConverterPath();
    std::error_code ec;
    if (!fs::is_regular_file(converter, ec)) {
        result.status = ConvertStatus::Missing;
        result.message = "the converter is missing: " + converter.string();
        return result;
    }
    std::string pattern = (fs::temp_directory_path(ec) / "tnimport-XXXXXX").string();
    // direct-write: mkdtemp under the temporary folder (0700, a name nobody can guess)
    if (::mkdtemp(pattern.data()) == nullptr) {
        result.status = ConvertStatus::NotStarted;
        result.message = "cannot create a private folder for the conversion";
        return result;
    }
    const fs::path folder = pattern;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        g_folders.insert(folder);
    }
    const fs::path stl = folder / (input.stem().string() + ".stl");
    tn::Process proc;
    tn::ProcessOptions options;
    options.pipeStdout = true;
    options.pipeStderr = true;
    std::string why;
    if (!proc.start(converter, {input.string(), stl.string()}, options, &why)) {
        ReleaseResult(stl);
        result.status = ConvertStatus::NotStarted;
        result.message = why;
        return result;
    }
    int last = 0;
    std::string errText;
    drain(proc, callback, last, errText);
    int code = -1;
    proc.wait(std::chrono::milliseconds(-1), &code);
    result.exitCode = code;
    const auto size = fs::file_size(stl, ec);
    if (code != 0 || ec || size == 0) {
        ReleaseResult(stl);
        result.status = ConvertStatus::Failed;
        result.message =
            errText.empty() ? "the converter failed (exit status " + std::to_string(code) + ")" : errText;
        while (!result.message.empty() && (result.message.back() == '\n' || result.message.back() == '\r'))
            result.message.pop_back();
        return result;
    }
    result.status = ConvertStatus::Ok;
    result.stl = stl;
    return result;
}

bool ReleaseResult(const fs::path& stl) {
    const fs::path folder = stl.parent_path();
    {
        std::lock_guard<std::mutex> g(g_mutex);
        if (g_folders.erase(folder) == 0) return false;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return !ec;
}

int initialize(const fs::path& source) {
    std::lock_guard<std::mutex> g(g_mutex);
    g_source = source;
    return 0;
}

int do_progress(ProgressCallback callback, fs::path& resultPath, int& value, bool& deleteFlag) {
    fs::path source;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        source = g_source;
    }
    resultPath.clear();
    if (source.empty()) return 1;
    if (!IsCadFile(source)) {
        // STL (or anything else the STL reader is to judge): the user's own file, kept.
        resultPath = source;
        deleteFlag = false;
        value = 100;
        if (callback) callback(100);
        return 0;
    }
    const ConvertResult r = RunCadConverter(source, callback);
    if (r.status != ConvertStatus::Ok) return 1;
    resultPath = r.stl;
    deleteFlag = true;
    value = 100;
    return 0;
}

int uninitialize() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_source.clear();
    return 0;
}

} // namespace tnboot

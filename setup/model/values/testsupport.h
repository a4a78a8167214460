// Helpers of the model tests: set-up records captured in memory, project blocks through a
// real container file, and the check that a binary record carries the text record's values.
#pragma once

#include "common/io/filezif.h"
#include "platform/base/numfmt.h"
#include "setup/model/values/setupfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace testsupport {

// A set-up file in memory.
class Capture {
public:
    Capture() : f_(open_memstream(&buf_, &len_)), file_(f_) {}
    ~Capture() {
        std::fclose(f_);
        std::free(buf_);
    }
    CSetupFile& file() { return file_; }
    std::string str() {
        std::fflush(f_);
        return std::string(buf_, len_);
    }

private:
    char* buf_ = nullptr;
    std::size_t len_ = 0;
    std::FILE* f_;
    CSetupFile file_;
};

inline std::string Text(const std::function<void(CSetupFile&)>& write) {
    Capture c;
    write(c.file());
    EXPECT_TRUE(c.file().ok());
    return c.str();
}

// Text and binary forms carry the same values in the same order: every text token that
// looks like an integer is an int32 of the binary form, every other token a float32.
inline ::testing::AssertionResult SameValues(const std::string& text, const std::string& binary) {
    std::istringstream in(text);
    std::string tok;
    std::size_t pos = 0;
    int index = 0;
    while (in >> tok) {
        if (pos + 4 > binary.size())
            return ::testing::AssertionFailure()
                   << "binary ends before token " << index << " \"" << tok << "\"";
        const bool isFloat = tok.find_first_of(".eEn") != std::string::npos;
        if (isFloat) {
            float b;
            std::memcpy(&b, binary.data() + pos, 4);
            double t = 0;
            if (!tn::ParseDouble(tok, t)) // the C locale's reading, whatever the process's is
                return ::testing::AssertionFailure()
                       << "token " << index << " \"" << tok << "\" is no number";
            if (!(std::fabs(b - t) <= 1e-6 * std::fabs(t) + 1e-30))
                return ::testing::AssertionFailure()
                       << "token " << index << ": text " << tok << " binary " << b;
        } else {
            int32_t b;
            std::memcpy(&b, binary.data() + pos, 4);
            int32_t t = 0;
            if (!tn::ParseInt32(tok, t) || b != t)
                return ::testing::AssertionFailure()
                       << "token " << index << ": text " << tok << " binary " << b;
        }
        pos += 4;
        ++index;
    }
    if (pos != binary.size())
        return ::testing::AssertionFailure() << "binary holds " << binary.size() - pos << " bytes more";
    return ::testing::AssertionSuccess();
}

// A container file in the temporary folder, removed at the end.
class ZifTemp {
public:
    explicit ZifTemp(const char* name)
        : path_(std::filesystem::temp_directory_path() /
                (std::string("tn_model_") + std::to_string(::getpid()) + "_" + name + ".zif")) {}
    ~ZifTemp() { std::filesystem::remove(path_); }
    const std::filesystem::path& path() const { return path_; }

    bool write(const std::function<bool(ZIF_FILE*)>& save, int compressed = 1) {
        ZIF_FILE* f = ZifOpen(path_, ZIF_WRITE, compressed, 0);
        if (f == nullptr) return false;
        const bool ok = save(f);
        return ZifClose(f) == 0 && ok;
    }
    long long read(const std::function<long long(ZIF_FILE*)>& load) {
        ZIF_FILE* f = ZifOpen(path_, ZIF_READ, 0, 0);
        if (f == nullptr) return -2;
        const long long n = load(f);
        ZifClose(f);
        return n;
    }
    // Cuts the (plain) file to `size` bytes.
    void truncate(std::uintmax_t size) { std::filesystem::resize_file(path_, size); }

private:
    std::filesystem::path path_;
};

} // namespace testsupport

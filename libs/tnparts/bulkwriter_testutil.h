// Test-only writer of bulk data files.
//
// Builds the bytes by hand, independently of the library's own writer, so the reader is
// tested on real files, including damaged ones: every stored field can be set to any value,
// and a file can be cut anywhere.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "libs/tnparts/xguid.h"

namespace bulktest {

namespace fs = std::filesystem;

struct RawRecord {
    std::string guidText;  // stored NUL-padded in 256 bytes; 256 bytes or more leave no NUL
    std::string name;      // likewise
    std::string traitText; // stored as given (add the NUL yourself when wanted)
    std::vector<uint8_t> data;
    std::optional<uint32_t> traitLength; // the stored n; the text's size when unset
    std::optional<uint32_t> dataSize;    // the stored m; the data's size when unset
};

// Where the parts of a record written by BulkFileBuilder lie.
struct RecordPlace {
    std::size_t start, traitPosition, dataPosition, end;
    std::size_t headEnd; // end of the m field: a file cut before it drops the record
};

class BulkFileBuilder {
public:
    BulkFileBuilder& header(const std::string& magic = "_TQBULKDATAFILE_", int32_t version = 4096) {
        bytes_.insert(bytes_.end(), magic.begin(), magic.end());
        u32(uint32_t(version));
        return *this;
    }

    BulkFileBuilder& record(const RawRecord& r) {
        RecordPlace place{};
        place.start = bytes_.size();
        field(r.guidText);
        field(r.name);
        u32(r.traitLength.value_or(uint32_t(r.traitText.size())));
        place.traitPosition = bytes_.size();
        bytes_.insert(bytes_.end(), r.traitText.begin(), r.traitText.end());
        u32(r.dataSize.value_or(uint32_t(r.data.size())));
        place.headEnd = place.dataPosition = bytes_.size();
        bytes_.insert(bytes_.end(), r.data.begin(), r.data.end());
        place.end = bytes_.size();
        places_.push_back(place);
        return *this;
    }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    const std::vector<RecordPlace>& places() const { return places_; }

    // Writes the first `size` bytes (all by default) to `file`.
    void write(const fs::path& file, std::size_t size = SIZE_MAX) const {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes_.data()),
                  std::streamsize(std::min(size, bytes_.size())));
        ASSERT_TRUE(out.good()) << file;
    }

private:
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(uint8_t(v >> (8 * i)));
    }
    void field(const std::string& text) {
        const std::size_t n = std::min<std::size_t>(text.size(), 256);
        bytes_.insert(bytes_.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
        bytes_.insert(bytes_.end(), 256 - n, 0);
    }

    std::vector<uint8_t> bytes_;
    std::vector<RecordPlace> places_;
};

// One record as the solver writes it for a tracer stream: positions in mm.
inline RawRecord TracerRecord(int sequence, double time, double fillingRate, const std::vector<float>& xyz) {
    RawRecord r;
    char guid[37];
    CXGuid().ToString(guid);
    r.guidText = guid;
    r.name = "PARTICLE_TRACE";
    char traits[256];
    std::snprintf(traits, sizeof traits,
                  "SEQUENCE=\"%d\";TIME=\"%f\";FILLING_RATE=\"%f\";PARTICLE_COUNT=\"%d\";", sequence, time,
                  fillingRate, int(xyz.size() / 3));
    r.traitText.assign(traits, std::strlen(traits) + 1); // the solver counts the NUL
    for (float f : xyz) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        for (int i = 0; i < 4; ++i)
            r.data.push_back(uint8_t(bits >> (8 * i)));
    }
    return r;
}

// A fresh folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("tnparts_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path file(const std::string& name) const { return dir_ / name; }
    static std::u16string u16(const fs::path& p) { return p.u16string(); }

    fs::path dir_;
};

} // namespace bulktest

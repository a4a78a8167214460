// Helpers of the casting-process model tests: a record's set-up forms, its summary text,
// expected binary records built value by value, and the bytes a project block leaves in a
// real container file.
#pragma once

#include "common/io/filezif.h"
#include "common/io/textxml.h"
#include "setup/model/testkit/conditiontest.h"
#include "setup/model/values/setupfile.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace castproctest {

using Writer = std::function<void(CSetupFile&)>;

inline std::string Form(const Writer& write) {
    return testsupport::Text(write);
}

// The summary text below a fresh root, without the root's own caption.
inline std::string SummaryOf(const std::function<void(CElem*)>& add) {
    CTextXML root("root");
    add(&root);
    std::string out;
    for (const CElem* child : root.GetChildren())
        CTextXML::WriteText(child, 0, out);
    return out;
}

struct Bin {
    std::string bytes;
    Bin& i(int32_t v) {
        bytes.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Bin& f(float v) {
        bytes.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
};

// Saves through a plain (uncompressed) container file and returns the bytes it holds.
inline std::string BlockBytes(const std::function<bool(ZIF_FILE*)>& save) {
    testsupport::ZifTemp file("castproc_bytes");
    EXPECT_TRUE(file.write(save, 0));
    std::string bytes;
    file.read([&](ZIF_FILE* f) {
        char b[4096];
        const std::size_t n = ZifRead(b, 1, sizeof(b), f);
        bytes.assign(b, n);
        return static_cast<long long>(n);
    });
    return bytes;
}

// Writes raw bytes as a container file's content.
inline bool WriteRaw(testsupport::ZifTemp& file, const std::string& bytes, int compressed = 1) {
    return file.write([&](ZIF_FILE* f) { return ZifWrite(bytes.data(), 1, bytes.size(), f) == bytes.size(); },
                      compressed);
}

} // namespace castproctest

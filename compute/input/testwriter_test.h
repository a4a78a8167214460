// A small set-up file writer of the tests' own, independent of the pre-processor's: the
// same values in both encodings, so each reader is checked on text and binary alike.
#pragma once

#include "compute/input/conditionreader.h"
#include "compute/output/projectfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace tn::compute::test {

class SetupBytes {
public:
    explicit SetupBytes(bool binary) : binary_(binary) {}
    bool binary() const { return binary_; }

    SetupBytes& Label(const char* label) {
        if (!binary_) text_ += std::string("\n") + label + "\n";
        return *this;
    }
    SetupBytes& I(int32_t v) {
        if (binary_) {
            for (int i = 0; i < 4; ++i)
                bytes_ += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
        } else {
            text_ += std::to_string(v) + " ";
        }
        return *this;
    }
    SetupBytes& F(float v) {
        if (binary_) {
            int32_t bits;
            std::memcpy(&bits, &v, 4);
            return I(bits);
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.9g ", static_cast<double>(v));
        text_ += buf;
        return *this;
    }
    // A name: 256-byte field in binary, a whole line in text.
    SetupBytes& NameLine(const std::string& name) {
        if (binary_) {
            std::string field(256, '\0');
            std::memcpy(field.data(), name.data(), std::min<std::size_t>(255, name.size()));
            bytes_ += field;
        } else {
            text_ += "\n" + name + "\n";
        }
        return *this;
    }
    SetupBytes& Word(const std::string& name) {
        if (binary_) return NameLine(name);
        text_ += name + " ";
        return *this;
    }
    SetupBytes& Table(int32_t dep, const std::vector<std::pair<float, float>>& pts) {
        I(dep).I(static_cast<int32_t>(pts.size()));
        for (const auto& p : pts)
            F(p.first).F(p.second);
        NewLine();
        return *this;
    }
    SetupBytes& NewLine() {
        if (!binary_) text_ += "\n";
        return *this;
    }
    const std::string& str() const { return binary_ ? bytes_ : text_; }

private:
    bool binary_;
    std::string text_, bytes_;
};

// A project folder in the temporary directory with its result folder, removed at the end.
class TempProject {
public:
    explicit TempProject(const std::string& tag, bool compressed = false) {
        dir_ = std::filesystem::temp_directory_path() / ("tn_input_" + tag + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "P_Res");
        paths_.projectName = "P";
        paths_.projectFolder = dir_.string();
        paths_.basePath = "P";
        paths_.resultFolder = "P_Res";
        paths_.compressed = compressed;
    }
    ~TempProject() { std::filesystem::remove_all(dir_); }
    const ProjectPaths& paths() const { return paths_; }
    const std::filesystem::path& dir() const { return dir_; }
    std::string Log() const { return Read(dir_ / "P_Res" / "P.inf"); }
    void ClearLog() const { std::filesystem::remove(dir_ / "P_Res" / "P.inf"); }
    void Write(const std::string& name, const std::string& data) const {
        std::ofstream(dir_ / name, std::ios::binary) << data;
    }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    std::filesystem::path dir_;
    ProjectPaths paths_;
};

using Writer = std::function<void(SetupBytes&)>;
using Reader = void (*)(ConditionContext&);

// Reads what `write` produces in `binary` form; the reader must consume all of it.
inline std::string RunSection(bool binary, const Writer& write, Reader reader, InputState& s, const char* tag = "010008",
                bool restarting = false) {
    SetupBytes w(binary);
    write(w);
    TempProject p(binary ? "sec_b" : "sec_t");
    SetupReader in(w.str(), binary, "t.prp");
    std::snprintf(s.Header.VersionTag, 7, "%s", tag);
    ConditionContext ctx;
    ctx.in = &in;
    ctx.state = &s;
    ctx.paths = &p.paths();
    ctx.restarting = restarting;
    reader(ctx);
    if (!in.AtEnd()) ADD_FAILURE() << "bytes left after the section";
    return p.Log();
}

}  // namespace tn::compute::test

// Coefficient sets of the derived mechanical and microstructure results and their binary
// files (little-endian, no padding, header int32 version written as 2; version 1 reads alike):
//   ".mch": three lists (Vickers hardness, tensile strength, elongation), each int32 n then n
//           records of char[80] title, float a, b, c;
//   ".mpf": the length-scale list (char[80] title, float m, a, b, c, maxFactor, minFactor)
//           then the SDAS list (char[80] title, float b, float n).
// Titles are UTF-8, cut to 79 bytes at a character boundary and zero-filled. A damaged or
// short file yields the records it holds completely.
#pragma once

#include <array>
#include <string>
#include <vector>

struct CParamABC {
    virtual ~CParamABC() = default;
    std::string title;
    float a = 0.0f, b = 0.0f, c = 0.0f;
};
struct CParamVickers : CParamABC {};
struct CParamYS : CParamABC {};
struct CParamElongation : CParamABC {};

struct CParamMLS {
    virtual ~CParamMLS() = default;
    std::string title;
    float m = 0.0f, a = 0.0f, b = 0.0f, c = 0.0f;
    float maxFactor = 1.0f, minFactor = 0.0f;
};

struct CParamSDAS {
    virtual ~CParamSDAS() = default;
    std::string title;
    float n = 0.0f, b = 0.0f;
};

struct MechanicalParamLists {
    std::vector<CParamVickers> vickers;
    std::vector<CParamYS> tensile;
    std::vector<CParamElongation> elongation;
};

struct MicrostructureParamLists {
    std::vector<CParamMLS> lengthScale;
    std::vector<CParamSDAS> sdas;
};

// False (lists unchanged) when the file cannot be opened or has no header; otherwise the
// lists are replaced by what the file holds.
bool ReadMechanicalParamFile(const std::string& path, MechanicalParamLists& lists,
                             std::string* error = nullptr);
bool ReadMicrostructureParamFile(const std::string& path, MicrostructureParamLists& lists,
                                 std::string* error = nullptr);
// Written through a temporary name; the titles in `lists` become the text as written.
bool WriteMechanicalParamFile(const std::string& path, MechanicalParamLists& lists,
                              std::string* error = nullptr);
bool WriteMicrostructureParamFile(const std::string& path, MicrostructureParamLists& lists,
                                  std::string* error = nullptr);

// "micro_str.mpf" in the per-user data folder.
std::string DefaultMicrostructureParamPath(const std::string& userDataFolder);
// The microstructure editor's check: a + b + c (added as b + a, then c) within 1e-6 of 1.
bool IsExponentSumOne(float a, float b, float c);

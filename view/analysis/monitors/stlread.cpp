#include "view/analysis/monitors/stlread.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

bool ReadWord(std::FILE* f, char (&word)[80]) {
    return std::fscanf(f, "%79s", word) == 1;
}

bool Is(const char* word, const char* keyword) {
    return ::strcasecmp(word, keyword) == 0;
}

bool ReadVec(std::FILE* f, float (&v)[3]) {
    return std::fscanf(f, "%f%f%f", &v[0], &v[1], &v[2]) == 3;
}

void ReadAscii(std::vector<TRIANGLE_DATA>& list, std::FILE* f, std::string* warning) {
    // The first line names the solid.
    int ch;
    while ((ch = std::fgetc(f)) != EOF && ch != '\n') {
    }
    char w[80];
    std::size_t facet = 0;
    auto bad = [&](const char* what) {
        if (warning != nullptr)
            *warning = "facet " + std::to_string(facet + 1) + ": " + what + "; reading stopped there";
    };
    while (ReadWord(f, w)) {
        if (Is(w, "ENDSOLID") || Is(w, "END")) return;
        TRIANGLE_DATA t{};
        t.entity = 1;
        if (!Is(w, "facet") || !ReadWord(f, w) || !Is(w, "normal") || !ReadVec(f, t.normal))
            return bad("no facet normal");
        const float s = t.normal[0] * t.normal[0] + t.normal[1] * t.normal[1] + t.normal[2] * t.normal[2];
        if (s > 0.0000001f) {
            const float r = std::sqrt(s);
            for (float& c : t.normal)
                c /= r;
        }
        if (!ReadWord(f, w) || !Is(w, "outer") || !ReadWord(f, w) || !Is(w, "loop"))
            return bad("no outer loop");
        float* v[3] = {t.A, t.B, t.C};
        for (float* p : v) {
            float q[3];
            if (!ReadWord(f, w) || !Is(w, "vertex") || !ReadVec(f, q)) return bad("a vertex is missing");
            std::memcpy(p, q, sizeof q);
        }
        if (!ReadWord(f, w) || !Is(w, "endloop") || !ReadWord(f, w) || !Is(w, "endfacet"))
            return bad("the facet is not closed");
        list.push_back(t);
        ++facet;
    }
}

void ReadBinary(std::vector<TRIANGLE_DATA>& list, std::FILE* f) {
    uint8_t head[84];
    if (std::fread(head, 1, 84, f) != 84) return;
    int32_t count;
    std::memcpy(&count, head + 80, 4);
    uint8_t rec[50];
    for (int32_t n = 0; n < count && std::fread(rec, 1, 50, f) == 50; ++n) {
        TRIANGLE_DATA t{};
        std::memcpy(t.normal, rec, 12);
        std::memcpy(t.A, rec + 12, 12);
        std::memcpy(t.B, rec + 24, 12);
        std::memcpy(t.C, rec + 36, 12);
        t.entity = 1;
        list.push_back(t);
    }
}

} // namespace

int ReadStlTriangles(std::vector<TRIANGLE_DATA>& list, std::FILE* file, std::string* warning) {
    if (file == nullptr) return 2;
    bool binary = false;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    uint8_t head[84];
    std::rewind(file);
    if (size >= 84 && std::fread(head, 1, 84, file) == 84) {
        uint32_t count;
        std::memcpy(&count, head + 80, 4);
        if (84 + 50ull * count == static_cast<unsigned long long>(size)) binary = true;
    }
    if (!binary && size > 84) {
        uint8_t probe[128] = {};
        std::fseek(file, 84, SEEK_SET);
        const std::size_t got = std::fread(probe, 1, sizeof probe, file);
        for (std::size_t i = 0; i < got && !binary; ++i)
            binary = probe[i] > 127;
    }
    std::rewind(file);
    if (binary)
        ReadBinary(list, file);
    else
        ReadAscii(list, file, warning);
    std::fclose(file);
    return 2;
}

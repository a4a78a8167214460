#include "view/analysis/monitors/stlread.h"

#include <cstring>
#include <string>
#include <vector>

std::vector<unsigned char> ReadShapeFacetBytes(const std::vector<std::string>& paths, std::string* warning) {
    std::vector<TRIANGLE_DATA> list;
    for (const std::string& path : paths) {
        std::string found;
        if (std::FILE* f = std::fopen(path.c_str(), "rb"))
            ReadStlTriangles(list, f, &found);
        else
            found = "the file cannot be opened; it is left out";
        if (warning && !found.empty()) *warning += (warning->empty() ? "" : "\n") + path + ": " + found;
    }
    std::vector<unsigned char> bytes(list.size() * sizeof(TRIANGLE_DATA));
    if (!list.empty()) std::memcpy(bytes.data(), list.data(), bytes.size());
    return bytes;
}

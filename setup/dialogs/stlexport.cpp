/*
 * Serialises an entity's triangle meshes as binary STL, building the numbers byte by byte so that
 * the result does not depend on the host's byte order. ExportStlFile runs exportStl on an
 * AtomicFile and commits it only once the writes and the flush have succeeded.
 */
#include "setup/dialogs/stlexport.h"

#include "platform/base/fileio.h"
#include "platform/base/text.h"
#include "setup/model/entity/entity.h"

#include <cstring>
#include <vector>

namespace stlexport {

namespace {

// Lowest byte first: 700 (0x2BC) becomes BC 02 00 00.
void putU32(unsigned char* b, uint32_t u) {
    b[0] = static_cast<unsigned char>(u);
    b[1] = static_cast<unsigned char>(u >> 8);
    b[2] = static_cast<unsigned char>(u >> 16);
    b[3] = static_cast<unsigned char>(u >> 24);
}

void putF32(unsigned char* b, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    putU32(b, u);
}

void putVec(unsigned char* b, const Float3& v) {
    putF32(b, v.x);
    putF32(b + 4, v.y);
    putF32(b + 8, v.z);
}

} // namespace

std::string StlHeaderText(const std::string& name) {
    const std::string text = name + " by tnsetup, Tarnovalis";
    return std::string(tn::Utf8Prefix(text, kHeaderSize - 1));
}

bool exportStl(const CEntity& entity, std::FILE* stream) {
    if (!stream) return false;
    // Zeroed, and the text takes at most 79 bytes, so the name field always ends in a zero byte.
    unsigned char head[kHeaderSize + 4] = {};
    const std::string text = StlHeaderText(entity.name);
    std::memcpy(head, text.data(), text.size());
    putU32(head + kHeaderSize, static_cast<uint32_t>(entity.getTriangleCount()));
    if (std::fwrite(head, 1, sizeof head, stream) != sizeof head) return false;

    std::vector<unsigned char> buf;
    for (const auto& s : entity.shapes) {
        const auto* tri = dynamic_cast<const CTriMesh*>(s.get());
        if (!tri) continue;
        // Refilled with zeros for each shape, so no bytes of the previous one remain in the
        // attribute fields.
        buf.assign(tri->triangles.size() * kTriangleRecordSize, 0);
        unsigned char* b = buf.data();
        const auto n = static_cast<int64_t>(tri->vertices.size());
        for (const TriFace& t : tri->triangles) {
            putVec(b, t.normal);
            for (int j = 0; j < 3; ++j) {
                // Shapes check their indices on loading; a bad one still writes no garbage.
                const Float3 p = t.v[j] >= 0 && t.v[j] < n ? tri->vertices[t.v[j]].p : Float3();
                // The vertices start at 12, 24 and 36, after the normal, and end at 48, where the
                // two attribute bytes follow.
                putVec(b + 12 + 12 * j, p);
            }
            b += kTriangleRecordSize; // attribute bytes stay 0
        }
        if (!buf.empty() && std::fwrite(buf.data(), 1, buf.size(), stream) != buf.size()) return false;
    }
    // fwrite may only have filled the stream's buffer; flushing brings out an error such as a full
    // disk.
    return std::fflush(stream) == 0;
}

bool ExportStlFile(const CEntity& entity, const std::filesystem::path& path, std::string* error) {
    tn::AtomicFile file(path);
    if (!file.open(error)) return false;
    if (!exportStl(entity, file.file())) {
        file.abandon();
        if (error) *error = "Cannot write " + path.string();
        return false;
    }
    return file.commit(error);
}

} // namespace stlexport

/*
 * Converts lists of titled coefficient sets to and from fixed-size binary records. Reading loads
 * the whole file into memory, steps through it behind bounds checks and hands over the lists only
 * at the end; writing builds the whole image first and saves it in one call. The field order in
 * each read function must mirror that in its write function, as the records carry no field tags.
 */
#include "view/analysis/parameters/materialparams.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "platform/base/fileio.h"
#include "view/analysis/parameters/defectparams.h"

namespace {

constexpr std::size_t kTitleBytes = 80;

// Cursor over a byte buffer it only refers to, so the buffer must outlive it. Int, Float and Title
// do not check the range themselves; Has must have confirmed the bytes first.
struct Reader {
    const std::vector<uint8_t>& b;
    std::size_t pos = 0;
    // The subtraction is unsigned and relies on pos never passing the end.
    bool Has(std::size_t n) const { return b.size() - pos >= n; }
    int32_t Int() {
        int32_t v;
        std::memcpy(&v, b.data() + pos, 4);
        pos += 4;
        return v;
    }
    float Float() {
        float v;
        std::memcpy(&v, b.data() + pos, 4);
        pos += 4;
        return v;
    }
    std::string Title() {
        const char* p = reinterpret_cast<const char*>(b.data() + pos);
        // Advances by the full field whatever the text length, which keeps the numbers behind it
        // aligned with the record.
        pos += kTitleBytes;
        // A title that fills its field without a terminator is cut as a save would cut it, so
        // what is read saves unchanged.
        return CutUtf8(std::string(p, strnlen(p, kTitleBytes)), kTitleBytes - 1);
    }
};

struct Writer {
    std::vector<uint8_t> b;
    void Int(int32_t v) { Raw(&v, 4); }
    void Float(float v) { Raw(&v, 4); }
    void Raw(const void* p, std::size_t n) {
        const auto* c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + n);
    }
    // Writes the title as stored and returns it.
    std::string Title(const std::string& title) {
        // Text after an embedded zero is dropped first, as a reader would stop there. The cut to
        // 79 bytes then leaves the last of the 80 bytes zero as terminator.
        const std::string cut =
            CutUtf8(title.substr(0, strnlen(title.c_str(), title.size())), kTitleBytes - 1);
        uint8_t raw[kTitleBytes] = {};
        std::memcpy(raw, cut.data(), cut.size());
        Raw(raw, kTitleBytes);
        return cut;
    }
};

// Records in the list: the announced count, but never more than the file holds.
template <class T, class F> void ReadList(Reader& r, std::vector<T>& out, std::size_t recordSize, F readOne) {
    out.clear();
    if (!r.Has(4)) return;
    const int32_t n = r.Int();
    // recordSize must equal what readOne consumes, since this is the only check per record. A
    // negative count gives no records; a count of 1000 with two whole records left gives two.
    for (int32_t i = 0; i < n && r.Has(recordSize); ++i)
        out.push_back(readOne());
}

// Separate statements fix the order in which the floats are taken from the file.
template <class T> T ReadABC(Reader& r) {
    T p;
    p.title = r.Title();
    p.a = r.Float();
    p.b = r.Float();
    p.c = r.Float();
    return p;
}

template <class T> void WriteABC(Writer& w, std::vector<T>& list) {
    w.Int(static_cast<int32_t>(list.size()));
    for (T& p : list) {
        p.title = w.Title(p.title);
        w.Float(p.a);
        w.Float(p.b);
        w.Float(p.c);
    }
}

bool Load(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    if (!tn::ReadFileBytes(path, bytes, error)) return false;
    // Guarantees that a Reader may start at position 4, behind the version.
    if (bytes.size() < 4) {
        if (error != nullptr) *error = "the file holds no header";
        return false;
    }
    return true;
}

} // namespace

bool ReadMechanicalParamFile(const std::string& path, MechanicalParamLists& lists, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!Load(path, bytes, error)) return false;
    Reader r{bytes, 4}; // the version is not needed: 1 and 2 hold the same records
    // Filled apart from the caller's lists and moved over at the end.
    MechanicalParamLists in;
    // 80 title bytes and three floats make a 92-byte record.
    ReadList(r, in.vickers, kTitleBytes + 12, [&] { return ReadABC<CParamVickers>(r); });
    ReadList(r, in.tensile, kTitleBytes + 12, [&] { return ReadABC<CParamYS>(r); });
    ReadList(r, in.elongation, kTitleBytes + 12, [&] { return ReadABC<CParamElongation>(r); });
    lists = std::move(in);
    return true;
}

bool ReadMicrostructureParamFile(const std::string& path, MicrostructureParamLists& lists,
                                 std::string* error) {
    std::vector<uint8_t> bytes;
    if (!Load(path, bytes, error)) return false;
    Reader r{bytes, 4};
    MicrostructureParamLists in;
    // 80 title bytes and six floats: 104 bytes.
    ReadList(r, in.lengthScale, kTitleBytes + 24, [&] {
        CParamMLS p;
        p.title = r.Title();
        p.m = r.Float();
        p.a = r.Float();
        p.b = r.Float();
        p.c = r.Float();
        p.maxFactor = r.Float();
        p.minFactor = r.Float();
        return p;
    });
    // 88 bytes, with b stored before n although the struct declares n first.
    ReadList(r, in.sdas, kTitleBytes + 8, [&] {
        CParamSDAS p;
        p.title = r.Title();
        p.b = r.Float();
        p.n = r.Float();
        return p;
    });
    lists = std::move(in);
    return true;
}

// Titles in the lists are shortened while the image is built, so they change even if the save then
// fails.
bool WriteMechanicalParamFile(const std::string& path, MechanicalParamLists& lists, std::string* error) {
    Writer w;
    w.Int(2);
    WriteABC(w, lists.vickers);
    WriteABC(w, lists.tensile);
    WriteABC(w, lists.elongation);
    return tn::WriteFileAtomic(path, w.b.data(), w.b.size(), error);
}

bool WriteMicrostructureParamFile(const std::string& path, MicrostructureParamLists& lists,
                                  std::string* error) {
    Writer w;
    w.Int(2);
    w.Int(static_cast<int32_t>(lists.lengthScale.size()));
    for (CParamMLS& p : lists.lengthScale) {
        p.title = w.Title(p.title);
        // Same order as the reads in ReadMicrostructureParamFile.
        for (float v : {p.m, p.a, p.b, p.c, p.maxFactor, p.minFactor})
            w.Float(v);
    }
    w.Int(static_cast<int32_t>(lists.sdas.size()));
    for (CParamSDAS& p : lists.sdas) {
        p.title = w.Title(p.title);
        w.Float(p.b);
        w.Float(p.n);
    }
    return tn::WriteFileAtomic(path, w.b.data(), w.b.size(), error);
}

std::string DefaultMicrostructureParamPath(const std::string& userDataFolder) {
    return (std::filesystem::path(userDataFolder) / "micro_str.mpf").string();
}

bool IsExponentSumOne(float a, float b, float c) {
    const float sum = (b + a) + c;
    // Decimal exponents such as 0.01, 0.78 and 0.21 are not exact in float, so the sum may miss 1
    // by a few rounding steps of about 1.2e-7. A NaN fails the comparison and gives false.
    return std::fabs(sum - 1.0f) <= 1e-6f;
}

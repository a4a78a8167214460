// Sensor file reader: see sensorfile.h for the forms and the lifecycle.
#include "view/results/sensorfile.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace tn::view {

namespace {

// Components a sensor value type needs (at most three here; the rest of the 100 rows are
// empty): the curve value is that component, or the velocity magnitude for type 3.
int TypeComponents(int typeId, int out[3]) {
    switch (typeId) {
    case 0:
        out[0] = 0;
        return 1;
    case 1:
        out[0] = 5;
        return 1;
    case 2:
        out[0] = 4;
        return 1;
    case 3:
        out[0] = 1, out[1] = 2, out[2] = 3;
        return 3;
    case 4:
        out[0] = 1;
        return 1;
    case 5:
        out[0] = 2;
        return 1;
    case 6:
        out[0] = 3;
        return 1;
    default:
        if (typeId >= 50 && typeId <= 69) {
            out[0] = typeId;
            return 1;
        }
        return 0;
    }
}

bool IsKnownTextVersion(const std::string& w) {
    return w == "010000" || w == "010001";
}

// Blank-separated words of a text file, read through a block buffer; numbers are parsed in
// the C locale whatever the program's locale is.
class Words {
public:
    explicit Words(std::FILE* f) : f_(f) {}

    // Skips to just past the next line end; returns the line's first word (empty when none).
    std::string SkipLine() {
        std::string first;
        bool inWord = false, done = false;
        int c;
        while ((c = Get()) != EOF && c != '\n') {
            const bool blank = c == ' ' || c == '\t' || c == '\r';
            if (!done && !blank) {
                first.push_back(static_cast<char>(c));
                inWord = true;
            } else if (inWord && blank) {
                done = true;
            }
        }
        return first;
    }
    bool Next(std::string& w) {
        w.clear();
        int c;
        while ((c = Get()) != EOF && IsBlank(c)) {
        }
        if (c == EOF) return false;
        do {
            w.push_back(static_cast<char>(c));
        } while (w.size() < 400 && (c = Get()) != EOF && !IsBlank(c));
        return true;
    }
    bool NextInt(int64_t& v) {
        std::string w;
        if (!Next(w)) return false;
        const char* end = w.data() + w.size();
        const char* b = w.data();
        if (b != end && *b == '+') ++b;
        auto r = std::from_chars(b, end, v);
        return r.ec == std::errc() && r.ptr == end;
    }
    bool NextFloat(float& v) {
        std::string w;
        if (!Next(w)) return false;
        const char* end = w.data() + w.size();
        const char* b = w.data();
        if (b != end && *b == '+') ++b;
        auto r = std::from_chars(b, end, v);
        return (r.ec == std::errc() || r.ec == std::errc::result_out_of_range) && r.ptr == end;
    }

private:
    static bool IsBlank(int c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    int Get() {
        if (pos_ == len_) {
            len_ = std::fread(buf_, 1, sizeof buf_, f_);
            pos_ = 0;
            if (len_ == 0) return EOF;
        }
        return static_cast<unsigned char>(buf_[pos_++]);
    }
    std::FILE* f_;
    char buf_[1 << 16];
    std::size_t pos_ = 0, len_ = 0;
};

int64_t Estimate(uint64_t length, int n, int flagged, int unit) {
    // A first sensor without values would divide by 0: count the three header numbers then.
    const uint64_t d =
        static_cast<uint64_t>(n) * static_cast<uint64_t>(flagged) * static_cast<uint64_t>(unit);
    return static_cast<int64_t>(length / (d ? d : 3u * static_cast<uint64_t>(unit)));
}

int FlaggedCount(const CSensorItem& item) {
    int a = 0;
    for (int k = 0; k < item.valueCount; ++k)
        a += item.flags[k] != 0;
    return a;
}

} // namespace

int CSensorItem::HasValue(int typeId) const {
    int comp[3];
    const int n = typeId >= 0 && typeId < kSlots ? TypeComponents(typeId, comp) : 0;
    if (n == 0) return 0;
    for (int m = 0; m < n; ++m)
        if (comp[m] < 0 || comp[m] >= valueCount || flags[comp[m]] == 0) return 0;
    return 1;
}

CSensor::CSensor() = default;

CSensor::~CSensor() {
    Abort();
    Join();
}

void CSensor::Join() {
    if (worker_.joinable()) worker_.join();
}

void CSensor::SetSensorCount(int n) {
    items.clear();
    sensorCount = n > 0 ? n : 0;
    items.resize(static_cast<std::size_t>(sensorCount));
}

bool CSensor::Load(const std::string& path, std::string* message) {
    Abort();
    Join();
    fileLength_ = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) fileLength_ = static_cast<uint64_t>(st.st_size);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (message) *message = "There is no sensor file.";
        return false;
    }
    char head[6];
    const bool six = std::fread(head, 1, 6, f) == 6;
    bool binary = six;
    for (int b = 0; six && b < 6; ++b)
        binary = binary && head[b] >= '0' && head[b] <= '9';
    std::string version;
    bool versionInLine2 = false;
    std::string firstWord;
    if (binary) {
        version.assign(head, 6);
        char title[100];
        if (std::fread(title, 1, sizeof title, f) != sizeof title) version.clear();
    } else {
        std::rewind(f);
        Words words(f);
        words.SkipLine();
        const std::string line2 = words.SkipLine();
        words.Next(version);
        // The solver's own text writer puts the version on line 2 and the count next.
        if (!IsKnownTextVersion(version) && IsKnownTextVersion(line2)) {
            firstWord = version;
            version = line2;
            versionInLine2 = true;
        }
        // The words were read through a buffer: start the body again from the same point.
        std::rewind(f);
    }
    fileTime = static_cast<int64_t>(st.st_mtime);
    const bool text = IsKnownTextVersion(version);
    if (!text && version != "010002") {
        std::fclose(f);
        return true;
    }
    abort_.store(false);
    exitCode_ = 0;
    auto read = [this, f, text, versionInLine2, firstWord] {
        if (text)
            ReadText(f, versionInLine2, firstWord);
        else
            ReadBinary(f);
        std::fclose(f);
    };
    // A small file is read before a thread could start (and, under the sanitizers, long
    // before): the same reads and reports, made here.
    if (fileLength_ <= kCallingThreadBytes)
        read();
    else
        worker_ = std::thread(std::move(read));
    return true;
}

void CSensor::ReadText(std::FILE* f, bool versionInLine2, const std::string& firstWord) {
    Words words(f);
    words.SkipLine();
    words.SkipLine();
    int64_t n = 0;
    std::string w;
    if (versionInLine2) {
        words.Next(w); // the count, read already as firstWord
        auto r = std::from_chars(firstWord.data(), firstWord.data() + firstWord.size(), n);
        if (r.ec != std::errc()) n = 0;
    } else {
        words.Next(w); // the version
        if (!words.NextInt(n)) n = 0;
    }
    // Every sensor header takes at least five numbers of two bytes: a larger count is damage.
    if (n <= 0 || static_cast<uint64_t>(n) > fileLength_ / 10) {
        SetSensorCount(0);
        exitCode_ = 1;
        if (owner) owner->OnSensorDone(true);
        return;
    }
    SetSensorCount(static_cast<int>(n));
    for (auto& item : items) {
        int64_t v[5] = {};
        for (auto& x : v)
            if (!words.NextInt(x)) x = 0;
        item.sensorIndex = static_cast<int32_t>(v[0] - 1);
        for (int a = 0; a < 3; ++a)
            item.cell[a] = static_cast<int32_t>(v[a + 1]);
        const int64_t c = v[4] < 0 ? 0 : v[4];
        item.valueCount = static_cast<int32_t>(c < CSensorItem::kSlots ? c : CSensorItem::kSlots);
        // A count beyond the file's words must not keep the worker reading nothing.
        for (int64_t k = 0; k < c; ++k) {
            int64_t flag = 0;
            if (!words.NextInt(flag)) break;
            if (k < CSensorItem::kSlots) item.flags[k] = flag != 0;
        }
    }
    if (owner) owner->OnSensorEstimate(Estimate(fileLength_, sensorCount, FlaggedCount(items[0]), 11));
    int64_t records = 0;
    float head[3];
    while (words.NextFloat(head[0]) && words.NextFloat(head[1]) && words.NextFloat(head[2])) {
        timeSeries.push_back(head[0]);
        fillingSeries.push_back(head[1]);
        solidificationSeries.push_back(head[2]);
        for (auto& item : items) {
            float buf[CSensorItem::kSlots] = {};
            for (int k = 0; k < item.valueCount; ++k)
                if (item.flags[k] && !words.NextFloat(buf[k])) {
                    buf[k] = 0.0f;
                    exitCode_ = 3; // the file ends inside a record
                }
            for (int k = 0; k < item.valueCount; ++k)
                if (item.flags[k]) item.series[k].push_back(buf[k]);
        }
        ++records;
        if (owner) owner->OnSensorProgress(records);
        if (Aborted()) {
            exitCode_ = 2;
            if (owner) owner->OnSensorDone(false);
            return;
        }
    }
    if (owner) owner->OnSensorDone(true);
}

void CSensor::ReadBinary(std::FILE* f) {
    int32_t n = 0;
    if (std::fread(&n, 4, 1, f) != 1) n = 0;
    // 120 bytes of header per sensor must fit in the file: a larger count is damage.
    if (n <= 0 || fileLength_ < 110 || static_cast<uint64_t>(n) > (fileLength_ - 110) / 120) {
        SetSensorCount(0);
        exitCode_ = 1;
        if (owner) owner->OnSensorDone(true);
        return;
    }
    SetSensorCount(n);
    std::size_t recordSize = 14;
    for (auto& item : items) {
        unsigned char h[120];
        if (std::fread(h, 1, sizeof h, f) != sizeof h) {
            std::memset(h, 0, sizeof h);
            exitCode_ = 3;
        }
        int32_t v[5];
        std::memcpy(v, h, sizeof v);
        item.sensorIndex =
            static_cast<int32_t>(int64_t(v[0]) - 1); // as the text form: no overflow at INT_MIN
        for (int a = 0; a < 3; ++a)
            item.cell[a] = v[a + 1];
        item.valueCount = v[4] < 0 ? 0 : (v[4] > CSensorItem::kSlots ? CSensorItem::kSlots : v[4]);
        for (int k = 0; k < item.valueCount; ++k)
            item.flags[k] = static_cast<signed char>(h[20 + k]) != 0;
        recordSize += 4u * static_cast<std::size_t>(FlaggedCount(item));
    }
    if (owner) owner->OnSensorEstimate(Estimate(fileLength_, sensorCount, FlaggedCount(items[0]), 4));
    std::vector<unsigned char> rec(recordSize);
    // The records the file can hold (bounded by its length): one allocation per series.
    const std::size_t fit =
        static_cast<std::size_t>((fileLength_ - 110 - 120u * static_cast<uint64_t>(n)) / recordSize) + 1;
    for (auto* series : {&timeSeries, &fillingSeries, &solidificationSeries})
        series->reserve(fit);
    for (auto& item : items)
        for (int k = 0; k < item.valueCount; ++k)
            if (item.flags[k]) item.series[k].reserve(fit);
    int64_t records = 0;
    for (;;) {
        const std::size_t got = std::fread(rec.data(), 1, recordSize, f);
        if (got > 0 && got < recordSize) exitCode_ = 3; // the file ends inside a record
        if (got < 12) break; // no record, or its filling or solidification fraction is missing
        float head[3];
        std::memcpy(head, rec.data(), 12);
        timeSeries.push_back(head[0]);
        fillingSeries.push_back(head[1]);
        solidificationSeries.push_back(head[2]);
        std::size_t pos = 14;
        for (auto& item : items)
            for (int k = 0; k < item.valueCount; ++k) {
                if (!item.flags[k]) continue;
                float v = 0.0f;
                if (pos + 4 <= got) std::memcpy(&v, rec.data() + pos, 4);
                pos += 4;
                item.series[k].push_back(v);
            }
        ++records;
        if (owner) owner->OnSensorProgress(records);
        if (Aborted()) {
            exitCode_ = 2;
            if (owner) owner->OnSensorDone(false);
            return;
        }
        if (got < recordSize) break;
    }
    if (owner) owner->OnSensorDone(true);
}

int CSensor::GetSeries(std::vector<SensorPoint>& out, int sensor, int xKind, int typeId) const {
    out.clear();
    if (sensor < 0 || static_cast<std::size_t>(sensor) >= items.size() || xKind < 0 || xKind > 2) return 0;
    const CSensorItem& item = items[static_cast<std::size_t>(sensor)];
    if (!item.HasValue(typeId)) return 0;
    const std::vector<float>& x =
        xKind == 0 ? timeSeries : (xKind == 1 ? fillingSeries : solidificationSeries);
    int comp[3];
    const int nc = TypeComponents(typeId, comp);
    for (int m = 0; m < nc; ++m)
        if (item.series[comp[m]].size() != x.size()) return 0;
    out.resize(x.size());
    for (std::size_t p = 0; p < x.size(); ++p) {
        float y;
        if (typeId == 3) {
            const float u = item.series[1][p], v = item.series[2][p], w = item.series[3][p];
            float s = v * v;
            s += u * u;
            s += w * w;
            y = std::sqrt(s);
        } else {
            y = item.series[comp[0]][p];
        }
        out[p] = {x[p], y};
    }
    return 1;
}

} // namespace tn::view

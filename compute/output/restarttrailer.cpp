/*
 * Sums a restart file block by block while it is written and packs those sums, with the run's
 * identity, into a trailer at the end of the file. On resume the trailer is found from the file's
 * last 8 bytes, its own checksum and layout are proved, and then each block is read and summed
 * again. Only after that is the stored digest compared with the one expected now. The writer and
 * the reader share one fixed byte layout, so a change to either has to be made in both.
 */
#include "compute/output/restarttrailer.h"

#include "platform/base/numfmt.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <omp.h>
#include <zlib.h>

namespace tn::compute {

RunIdentity CurrentRunIdentity;

namespace {

constexpr char kHead[8] = {'T', 'N', 'R', 'S', 'T', 'R', 'L', '1'};
constexpr char kEnd[4] = {'T', 'N', 'R', 'E'};
constexpr std::size_t kSegmentBytes = 32;
// Everything except the segments: 8 for the head, 4 for the count, 32 for the digest, 40 for the
// stamp, 8 each for the two lengths, and 12 for the closing checksum, length and end mark. Two
// segments make 112 + 2 * 32 = 176 bytes.
constexpr std::size_t kFixedBytes = 112;
constexpr uint32_t kMaxSegments = 1u << 16;

// A long stretch is summed in one piece per thread of a team and the pieces joined with
// crc32_combine: the sum is that of a single pass, and a restart file's fields no longer hold
// the solver's other threads up (about 2 GB/s on one thread).
constexpr std::size_t kCrcTeamBytes = std::size_t(512) << 10;

uint32_t Crc(uint32_t crc, const void* p, std::size_t n) {
    const auto* b = static_cast<const Bytef*>(p);
    const int team = omp_get_max_threads();
    // Below the limit, with one thread, or when already inside a parallel region, the plain loop
    // does the work. Both ways give the same sum, so the thread count never shows in the file.
    if (n >= kCrcTeamBytes && team > 1 && !omp_in_parallel()) {
        std::vector<uLong> sums(static_cast<std::size_t>(team));
        const std::size_t piece = n / static_cast<std::size_t>(team);
        // The last piece also takes the remainder of the division, so that no byte at the end is
        // left out.
        auto length = [&](int q) { return q == team - 1 ? n - piece * static_cast<std::size_t>(q) : piece; };
#pragma omp parallel for schedule(static) num_threads(team)
        for (int q = 0; q < team; ++q)
            sums[static_cast<std::size_t>(q)] = crc32_z(0, b + piece * static_cast<std::size_t>(q), length(q));
        // Joining depends on order, so it runs one piece after another and starts from the sum
        // passed in, which lets a segment grow over several calls.
        for (int q = 0; q < team; ++q)
            crc = static_cast<uint32_t>(crc32_combine(crc, sums[static_cast<std::size_t>(q)],
                                                      static_cast<z_off_t>(length(q))));
        return crc;
    }
    while (n) {
        const std::size_t step = std::min<std::size_t>(n, 1u << 30);
        crc = static_cast<uint32_t>(crc32_z(crc, b, step));
        b += step;
        n -= step;
    }
    return crc;
}

template <class T> void Put(std::string& s, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof v);
    s.append(b, sizeof v);
}
template <class T> T Get(const std::string& s, std::size_t at) {
    T v;
    std::memcpy(&v, s.data() + at, sizeof v);
    return v;
}

// At most n - 1 characters are kept, so at least one zero byte always ends the field: a block name
// keeps 11 characters and a save stamp 39.
void PutField(std::string& s, const std::string& text, std::size_t n) {
    std::string f = text.substr(0, n - 1);
    f.resize(n, '\0');
    s += f;
}
std::string GetField(const std::string& s, std::size_t at, std::size_t n) {
    const std::string f = s.substr(at, n);
    return f.substr(0, f.find('\0'));
}

bool ReadAt(std::FILE* f, int64_t at, void* p, std::size_t n) {
    return std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 && std::fread(p, 1, n, f) == n;
}

} // namespace

RestartSegment& SegmentSums::Current(const char* block) {
    if (segments_.empty() || last_ != block) {
        // A block name met again later (B3, then A, then B4 ...) opens a new segment.
        RestartSegment s;
        s.block = block ? block : "";
        // Starting each segment at the total so far makes the segments follow one another without
        // gaps, which ReadRestartTrailer insists on.
        s.offset = length_;
        s.crc = static_cast<uint32_t>(crc32_z(0, Z_NULL, 0));
        segments_.push_back(s);
        last_ = block;
    }
    return segments_.back();
}

void SegmentSums::Add(const char* block, const void* data, std::size_t n) {
    // Returning before Current keeps an empty write from opening a segment of length 0.
    if (!n) return;
    RestartSegment& s = Current(block);
    s.crc = Crc(s.crc, data, n);
    s.length += n;
    length_ += n;
}

void SegmentSums::AddZeros(const char* block, std::size_t n) {
    static const unsigned char zero[65536] = {};
    while (n) {
        const std::size_t step = std::min(n, sizeof zero);
        Add(block, zero, step);
        n -= step;
    }
}

std::string PackRestartTrailer(const RestartTrailer& t) {
    std::string s(kHead, sizeof kHead);
    Put<uint32_t>(s, static_cast<uint32_t>(t.segments.size()));
    for (const RestartSegment& g : t.segments) {
        PutField(s, g.block, 12);
        Put<uint64_t>(s, g.offset);
        Put<uint64_t>(s, g.length);
        Put<uint32_t>(s, g.crc);
    }
    s.append(reinterpret_cast<const char*>(t.digest.data()), t.digest.size());
    PutField(s, t.saveStamp, 40);
    Put<int64_t>(s, t.runLogLength);
    Put<uint64_t>(s, t.bodyLength);
    // The sum covers everything put in so far, and the 8 added to the length below stand for the
    // length field itself and the end mark. The reader therefore finds the sum 12 bytes before the
    // end.
    Put<uint32_t>(s, Crc(static_cast<uint32_t>(crc32_z(0, Z_NULL, 0)), s.data(), s.size()));
    Put<uint32_t>(s, static_cast<uint32_t>(s.size() + 8));
    s.append(kEnd, sizeof kEnd);
    return s;
}

// Returns 1 for a sound trailer, 0 when the file has none, and -1 with a reason when there is one
// but it is wrong. After -1 the contents of t may be only partly filled.
int ReadRestartTrailer(std::FILE* f, int64_t fileSize, RestartTrailer& t, std::string* why) {
    auto bad = [&](const std::string& text) {
        if (why) *why = text;
        return -1;
    };
    char tail[8];
    if (fileSize < static_cast<int64_t>(kFixedBytes) || !ReadAt(f, fileSize - 8, tail, 8) ||
        std::memcmp(tail + 4, kEnd, 4) != 0)
        return 0;
    uint32_t length;
    std::memcpy(&length, tail, 4);
    // The lower bound is tested first because the subtraction is unsigned and would wrap. The
    // segment limit holds the buffer made below to about 2 MB, whatever length the file claims.
    if (length < kFixedBytes || (length - kFixedBytes) % kSegmentBytes != 0 || length > fileSize ||
        (length - kFixedBytes) / kSegmentBytes > kMaxSegments)
        return bad(FormatC("its checksum record has an impossible length (%u bytes)", length));
    std::string s(length, '\0');
    if (!ReadAt(f, fileSize - length, s.data(), length)) return bad("its checksum record cannot be read");
    if (std::memcmp(s.data(), kHead, sizeof kHead) != 0) return bad("its checksum record does not start where its length says");
    const std::size_t crcAt = length - 12;
    if (Get<uint32_t>(s, crcAt) != Crc(static_cast<uint32_t>(crc32_z(0, Z_NULL, 0)), s.data(), crcAt))
        return bad("its checksum record is damaged");
    const uint32_t count = Get<uint32_t>(s, 8);
    if (12 + std::size_t(count) * kSegmentBytes + 100 != length)
        return bad("its checksum record holds another segment count than its length");
    t = RestartTrailer{};
    std::size_t at = 12;
    uint64_t next = 0;
    for (uint32_t i = 0; i < count; ++i, at += kSegmentBytes) {
        RestartSegment g;
        g.block = GetField(s, at, 12);
        g.offset = Get<uint64_t>(s, at + 12);
        g.length = Get<uint64_t>(s, at + 20);
        g.crc = Get<uint32_t>(s, at + 28);
        if (g.offset != next) return bad("its checksum record leaves a gap between blocks");
        next = g.offset + g.length;
        t.segments.push_back(g);
    }
    std::memcpy(t.digest.data(), s.data() + at, t.digest.size());
    t.saveStamp = GetField(s, at + 32, 40);
    t.runLogLength = Get<int64_t>(s, at + 72);
    t.bodyLength = Get<uint64_t>(s, at + 80);
    // The blocks have to end exactly where the trailer starts, and the two together must fill the
    // file; bytes lost or added in between are caught here before any block is read.
    if (t.bodyLength != next || static_cast<int64_t>(t.bodyLength) + length != fileSize)
        return bad(FormatC("it is %lld bytes long, its checksum record covers %llu", static_cast<long long>(fileSize),
                           static_cast<unsigned long long>(next + length)));
    return 1;
}

bool VerifyRestartSegments(std::FILE* f, const RestartTrailer& t, std::string* why) {
    std::vector<unsigned char> buf(1 << 20);
    for (const RestartSegment& g : t.segments) {
        if (std::fseek(f, static_cast<long>(g.offset), SEEK_SET) != 0) {
            if (why) *why = "it cannot be read";
            return false;
        }
        uint32_t crc = static_cast<uint32_t>(crc32_z(0, Z_NULL, 0));
        uint64_t left = g.length;
        while (left) {
            const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(left, buf.size()));
            if (std::fread(buf.data(), 1, n, f) != n) {
                if (why) *why = "it cannot be read";
                return false;
            }
            // A full buffer of 1 MiB is above the limit for a team, so long blocks are summed on
            // several threads here too.
            crc = Crc(crc, buf.data(), n);
            left -= n;
        }
        if (crc != g.crc) {
            if (why)
                *why = FormatC("block %s (bytes %llu to %llu) does not match its checksum", g.block.c_str(),
                               static_cast<unsigned long long>(g.offset),
                               static_cast<unsigned long long>(g.offset + g.length - 1));
            return false;
        }
    }
    return true;
}

std::string DescribeSaveStamp(const std::string& stamp) {
    // "YYYYMMDDThhmmssZ-..." as the pre-processor's save writes it.
    if (stamp.size() >= 16 && stamp[8] == 'T' && stamp[15] == 'Z' &&
        std::all_of(stamp.begin(), stamp.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }))
        return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " + stamp.substr(9, 2) +
               ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2) + " UTC";
    return stamp;
}

// Damage is looked for before identity, so a damaged file is reported as such even if it also
// belongs to another set-up. When expected.known is false the digest is not compared. The trailer
// is handed out only on Ok; with any other result out keeps what it held.
RestartCheck CheckRestartFile(const std::filesystem::path& file, const std::string& shownName,
                              const RunIdentity& expected, RestartTrailer* out, std::string* why) {
    auto say = [&](RestartCheck r, const std::string& text) {
        if (why) *why = "The restart file " + shownName + " " + text;
        return r;
    };
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return say(RestartCheck::Missing, "does not exist: there is nothing to resume.");
    std::fseek(f, 0, SEEK_END);
    const int64_t size = std::ftell(f);
    RestartTrailer t;
    std::string reason;
    const int found = ReadRestartTrailer(f, size, t, &reason);
    RestartCheck result = RestartCheck::Ok;
    if (found == 0) {
        result = say(RestartCheck::Unchecked, "carries no checksum (an older solver wrote it, or it was cut "
                                              "short), so it cannot be shown to belong to this set-up; the run does "
                                              "not resume.");
    } else if (found < 0) {
        result = say(RestartCheck::Damaged, "is damaged: " + reason + "; the run does not resume.");
    } else if (!VerifyRestartSegments(f, t, &reason)) {
        result = say(RestartCheck::Damaged, "is damaged: " + reason + "; the run does not resume.");
    } else if (expected.known && t.digest != expected.digest) {
        std::string from = t.saveStamp.empty() ? "" : " (saved " + DescribeSaveStamp(t.saveStamp) + ")";
        std::string now = expected.saveStamp.empty() ? "" : " (saved " + DescribeSaveStamp(expected.saveStamp) + ")";
        result = say(RestartCheck::OtherInputs, "was written for another set-up or mesh" + from +
                                                    " than the one given now" + now + "; the run does not resume.");
    }
    std::fclose(f);
    if (result == RestartCheck::Ok && out) *out = t;
    return result;
}

} // namespace tn::compute

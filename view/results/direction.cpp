#include "view/results/direction.h"

#include "platform/base/fileio.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

void Normalise(float v[3]) {
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 0.0f)
        for (int a = 0; a < 3; ++a)
            v[a] /= len;
    else
        v[0] = v[1] = v[2] = 0.0f;
}

void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Next "%e" number of the text, in the C locale; false at the end or on something that is
// not a number.
bool NextNumber(const std::string& text, std::size_t& pos, float& out) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    if (pos >= text.size()) return false;
    std::size_t start = pos;
    if (text[start] == '+') ++start;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    float v = 0;
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range) return false;
    if (r.ptr == first) return false;
    pos = static_cast<std::size_t>(r.ptr - text.data());
    out = v;
    return true;
}

bool ValidDirection(const float d[3]) {
    const float len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    return len2 > 0.9f && len2 < 1.1f;
}

} // namespace

CDirection::CDirection() = default;
CDirection::~CDirection() = default;

int CDirection::Read(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return 0;
    std::string bytes;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0)
        bytes.append(buf, n);
    f.reset();

    bool binary = bytes.size() >= 6;
    for (std::size_t i = 0; binary && i < 6; ++i)
        binary = bytes[i] >= '0' && bytes[i] <= '9';
    records.clear();
    auto accept = [&](const float v[6]) {
        if (!ValidDirection(v + 3)) return false;
        DirectionRecord r;
        r.time = v[0], r.second = v[1], r.angle = v[2];
        std::copy(v + 3, v + 6, r.dir);
        records.push_back(r);
        return true;
    };
    damaged = 0;
    if (binary) {
        std::size_t pos = 6;
        for (; pos + 24 <= bytes.size(); pos += 24) {
            float v[6];
            std::memcpy(v, bytes.data() + pos, 24);
            if (!accept(v)) break;
        }
        // A run without gravity writes records of no direction (zeros) from its first step on:
        // a complete file of them is no series, not a damaged one.
        float rest[6] = {1, 1, 1, 1, 1, 1};
        if (pos == 6 && pos + 24 <= bytes.size()) std::memcpy(rest, bytes.data() + pos, 24);
        const bool noDirection = rest[3] == 0.0f && rest[4] == 0.0f && rest[5] == 0.0f;
        damaged = pos != bytes.size() && !(noDirection && (bytes.size() - pos) % 24 == 0) ? 1 : 0;
    } else {
        std::size_t pos = 0;
        for (;;) {
            float v[6];
            int got = 0;
            while (got < 6 && NextNumber(bytes, pos, v[got]))
                ++got;
            if (got < 6 || !accept(v)) {
                // Only white space after the last whole record is a complete file.
                damaged = got > 0 || pos < bytes.size() ? 1 : 0;
                break;
            }
        }
    }
    records.shrink_to_fit();

    angleVaries = 0;
    if (records.size() >= 2) {
        const float a0 = records[0].angle;
        for (const DirectionRecord& r : records)
            if (std::fabs(r.angle - a0) > 1e-6f * std::fabs(a0)) angleVaries = 1;
        // The record whose angle differs most nearly by a right angle from the first.
        std::size_t k = 0;
        float best = std::fabs(std::fabs(records[0].angle - a0) - 1.570796325f);
        for (std::size_t p = 0; p < records.size(); ++p) {
            const float diff = std::fabs(records[p].angle - a0);
            if (!(diff > std::fabs(a0) * 1e-6f)) continue;
            const float d = std::fabs(diff - 1.570796325f);
            if (d < best) {
                best = d;
                k = p;
            }
        }
        float c[3];
        Cross(records[0].dir, records[k].dir, c);
        Normalise(c);
        Cross(c, reference, axis);
        Normalise(axis);
    }
    return 1;
}

int CDirection::Write(const std::string& path) const {
    std::vector<unsigned char> bytes(6 + 24 * records.size());
    std::memcpy(bytes.data(), "010002", 6);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const DirectionRecord& r = records[i];
        const float v[6] = {r.time, r.second, r.angle, r.dir[0], r.dir[1], r.dir[2]};
        std::memcpy(bytes.data() + 6 + 24 * i, v, 24);
    }
    return tn::WriteFileAtomic(path, bytes.data(), bytes.size()) ? 1 : 0;
}

DirectionRecord CDirection::Interpolate(const DirectionRecord& e, const DirectionRecord& l, float x) {
    const float u = (x - e.time) / (l.time - e.time);
    DirectionRecord out;
    out.time = x;
    out.second = x - e.time;
    out.angle = e.angle + (l.angle - e.angle) * u;
    float a[3] = {e.dir[0], e.dir[1], e.dir[2]}, b[3] = {l.dir[0], l.dir[1], l.dir[2]};
    Normalise(a);
    Normalise(b);
    const float c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + 1.0f;
    float wa = 1.0f - u, wb = u;
    if (1.0f - std::fabs(c) > 0.0001f) {
        const float theta = std::acos(std::fabs(c));
        wa = std::sin((1.0f - u) * theta) / std::sin(theta);
        wb = std::sin(u * theta) / std::sin(theta);
    }
    for (int i = 0; i < 3; ++i)
        out.dir[i] = wa * a[i] + wb * b[i];
    Normalise(out.dir);
    return out;
}

bool CDirection::GetAt(float t, float start, DirectionRecord& out) const {
    if (records.empty()) return false;
    const float a = t + start;
    auto it = std::lower_bound(records.begin(), records.end(), a,
                               [](const DirectionRecord& r, float v) { return r.time < v; });
    if (it == records.end()) {
        out = records.back();
        return true;
    }
    if (start > 0) {
        while (it != records.end() && it->time <= start)
            ++it;
        if (it == records.end()) return false;
    }
    if (it != records.begin() && (start <= 0 || start < (it - 1)->time))
        out = Interpolate(*(it - 1), *it, a);
    else
        out = *it;
    return true;
}

float CDirection::GetAngleDegrees(float t, float start) const {
    DirectionRecord r;
    if (!GetAt(t, start, r)) return 0.0f;
    return r.angle * 180.0f / 3.14159265f;
}

// A direction series: the mould's orientation over time in tilt casting (".tlt") and
// centrifugal casting (".ctf"), with the answer which way the mould points at a time.
//
// Record: six float32 - time (s, increasing), a second time carried through, the rotation
// angle (rad), the direction unit vector x, y, z.
// File: six ASCII digits (any) and binary records; a file whose first six bytes are not all
// digits is text from its first byte, six numbers a record ("%e", C locale whatever the
// user's locale). Reading stops at the first incomplete record or at a direction whose
// squared length is not strictly between 0.9 and 1.1; earlier records stay.
#pragma once

#include <string>
#include <vector>

struct DirectionRecord {
    float time = 0, second = 0, angle = 0;
    float dir[3] = {0, 0, 0};
};

class CDirection {
public:
    CDirection();
    virtual ~CDirection();
    CDirection(const CDirection&) = default;
    CDirection& operator=(const CDirection&) = default;

    // 0 when the file cannot be opened (the series unchanged); otherwise the file's records
    // replace the series and 1 is returned, also when no record was valid.
    int Read(const std::string& path);
    // The binary form with the version "010002", through a temporary name; 0 when it cannot
    // be written.
    int Write(const std::string& path) const;
    // The record for time t within a cycle starting at `start` (0 when not cyclic).
    bool GetAt(float t, float start, DirectionRecord& out) const;
    float GetAngleDegrees(float t, float start) const;
    static DirectionRecord Interpolate(const DirectionRecord& earlier, const DirectionRecord& later, float x);

    std::vector<DirectionRecord> records;
    // 1 when the last Read stopped before the file's end (a record cut short, text that is no
    // number, or no direction): the file is damaged, its earlier records are kept. A binary
    // file of nothing but records without a direction (zeros: a run without gravity) is not.
    int damaged = 0;
    int angleVaries = 0;
    float axis[3] = {1, 0, 0};
    float reference[3] = {0, 1, 0};
};

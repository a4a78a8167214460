// The solver's sensor file (".sen" beside the result set): probe points that record the fluid
// fraction, the velocity components, the pressure and the temperature at every output step.
// The file is read into a CSensor, on a worker thread unless it is small; GetSeries then turns
// one quantity of one sensor into (x, y) points against the time, the filling or the
// solidification fraction.
//
// Forms, told apart by the first six bytes (all ASCII digits: binary, else text):
//
//   binary "010002"                          text "010000" / "010001"
//   | off      | size    | field            |   line 1, line 2 (skipped; the solver's text
//   | 0        | 6       | version          |   writer puts the title and the version there)
//   | 6        | 100     | title (ignored)  |   version word (when line 2 held the version,
//   | 106      | 4       | int32 count n    |   this word is already the count)
//   | 110      | 120 * n | sensor headers   |   n, then per sensor: number i j k c flag0..flagc-1
//   | ...      |         | records to EOF   |   records: t f s, then the flagged values
//
//   sensor header: int32 number (1 for the first), i, j, k, value count c, 100 signed flag
//   bytes (only the first c taken). Record: float32 time, filling and solidification fraction,
//   2 bytes (cycle and stage, skipped), then per sensor and flagged component k < c a float32.
//
// Value components: 0 fluid fraction, 1..3 velocity u v w, 4 pressure, 5 temperature.
//
// Lifecycle: Load starts the worker; while it runs only the worker writes the sensor, and the
// owner reads it after OnSensorDone(true). Abort() stops the worker after the record being
// read; the destructor and a second Load abort and join first, so a reload never frees the
// object the worker writes into. A file of kCallingThreadBytes or less is read by Load itself,
// which makes the same reports before it returns (Join then has nothing to wait for).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace tn::view {

// The reader's reports, called on the worker thread (on the thread that called Load for a
// small file). An implementation queues them to its own thread and returns at once: the owner
// may be waiting for the worker (Abort, reload, exit), so a report that waits for the owner
// would deadlock.
class ISensorReadTarget {
public:
    virtual ~ISensorReadTarget() = default;
    // Once, after the sensor headers: the estimated number of records.
    virtual void OnSensorEstimate(int64_t records) = 0;
    // After every record: the records read so far.
    virtual void OnSensorProgress(int64_t records) = 0;
    // Once at the end: true when the file was read to its end, false when cancelled.
    virtual void OnSensorDone(bool complete) = 0;
};

struct SensorPoint {
    float x = 0, y = 0;
};

class CSensorItem {
public:
    static constexpr int kSlots = 100;
    virtual ~CSensorItem() = default;

    // 1 when every component the sensor value type needs is recorded by this sensor; 0 for an
    // id outside 0..99, a type without components, or a component the sensor lacks.
    int HasValue(int typeId) const;

    std::vector<float> series[kSlots]; // component k of every record, when flag k is set
    int32_t sensorIndex = 0;           // the sensor's number in the file minus one
    int32_t cell[3] = {};              // i, j, k as stored
    int32_t flags[kSlots] = {};
    int32_t valueCount = 0; // flags the file gives, at most 100
};

class CSensor {
public:
    // Files up to this size are read on the calling thread: a few milliseconds at most.
    static constexpr uint64_t kCallingThreadBytes = 256 * 1024;

    CSensor();
    virtual ~CSensor();
    CSensor(const CSensor&) = delete;
    CSensor& operator=(const CSensor&) = delete;

    // Opens the file, tells its form and starts the worker (or reads a small file). False (and *message, when
    // given, "There is no sensor file.") only when the file cannot be opened; an unknown version reads
    // nothing, reports nothing and returns true. A worker still running is aborted and joined.
    bool Load(const std::string& path, std::string* message = nullptr);
    // Frees the items and makes n new ones (none for n <= 0).
    void SetSensorCount(int n);
    // Fills `out` with (x series[p], curve value of record p) and returns 1; 0 (out emptied)
    // when the sensor or x kind is out of range, the item lacks the type, or a needed series
    // has another length than the x series.
    int GetSeries(std::vector<SensorPoint>& out, int sensor, int xKind, int typeId) const;

    // Asks the worker to stop after the record it reads; thread-safe.
    void Abort() { abort_.store(true, std::memory_order_relaxed); }
    // Waits for the worker; nothing when none runs. Call from the owner's thread.
    void Join();
    // The worker's exit code once joined: 0 read to the end, 1 no sensors, 2 cancelled, 3 read
    // to the end of a damaged file (a header or the last record cut short: its missing values
    // read as 0).
    int ExitCode() const { return exitCode_; }

    ISensorReadTarget* owner = nullptr; // set by the owner before Load
    int64_t fileTime = 0;               // modification time (seconds) when opened; 0 before
    std::vector<float> timeSeries, fillingSeries, solidificationSeries;
    int32_t sensorCount = 0;
    std::vector<CSensorItem> items;

private:
    void ReadText(std::FILE* f, bool versionInLine2, const std::string& firstWord);
    void ReadBinary(std::FILE* f);
    bool Aborted() const { return abort_.load(std::memory_order_relaxed); }

    std::thread worker_;
    std::atomic<bool> abort_{false};
    uint64_t fileLength_ = 0;
    int exitCode_ = 0;
};

} // namespace tn::view

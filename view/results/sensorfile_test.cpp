// Sensor files written by make_sensors.py from the layout, read back through the worker.
#include "view/results/sensorfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>

using namespace tn::view;

namespace {

std::string Fixture(const char* name) {
    return std::string(TN_SENSOR_DIR) + "/" + name;
}

float Value(int r, int s, int k) {
    return 100.0f * s + 10.0f * k + r / 4.0f;
}

// Records the reports (read after Join); optionally cancels at a given record.
struct Recorder : ISensorReadTarget {
    int64_t estimate = -1, progress = 0, cancelAt = 0;
    int done = -1;
    CSensor* sensor = nullptr;
    std::thread::id doneOn; // the thread that reported the end
    void OnSensorEstimate(int64_t n) override { estimate = n; }
    void OnSensorProgress(int64_t n) override {
        progress = n;
        if (n == cancelAt) sensor->Abort();
    }
    void OnSensorDone(bool complete) override {
        done = complete ? 1 : 0;
        doneOn = std::this_thread::get_id();
    }
};

void ReadWhole(CSensor& s, Recorder& r, const char* name) {
    r.sensor = &s;
    s.owner = &r;
    ASSERT_TRUE(s.Load(Fixture(name)));
    s.Join();
}

} // namespace

TEST(SensorFile, BinaryAndTextFormsReadBack) {
    struct Case {
        const char* file;
        int sensors, records;
        int flagsOfSecond; // flags set on the second sensor
    } cases[] = {{"three.sen", 3, 1000, 6},
                 {"long.sen", 3, 4000, 6}, // read on the worker
                 {"text.sen", 2, 7, 2},
                 {"solvertext.sen", 3, 7, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CSensor s;
        Recorder r;
        ReadWhole(s, r, c.file);
        EXPECT_EQ(r.done, 1);
        EXPECT_EQ(s.ExitCode(), 0) << c.file;
        ASSERT_EQ(s.sensorCount, c.sensors);
        ASSERT_EQ(s.timeSeries.size(), std::size_t(c.records));
        EXPECT_EQ(r.progress, c.records);
        EXPECT_EQ(s.items[1].sensorIndex, 1);
        EXPECT_EQ(s.items[1].cell[0], 4);
        int flagged = 0;
        for (int k = 0; k < s.items[1].valueCount; ++k)
            flagged += s.items[1].flags[k] != 0;
        EXPECT_EQ(flagged, c.flagsOfSecond);
        const int last = c.records - 1;
        EXPECT_FLOAT_EQ(s.timeSeries[last], 0.5f * last);
        EXPECT_FLOAT_EQ(s.solidificationSeries[last], last / 20.0f);
        EXPECT_FLOAT_EQ(s.items[1].series[5][last], Value(last, 1, 5));
        std::vector<SensorPoint> pts;
        // Temperature of the second sensor against the filling fraction: one point per record.
        ASSERT_EQ(s.GetSeries(pts, 1, 1, 1), 1);
        ASSERT_EQ(pts.size(), std::size_t(c.records));
        EXPECT_FLOAT_EQ(pts[3].x, 0.3f);
        EXPECT_FLOAT_EQ(pts[3].y, Value(3, 1, 5));
    }
}

TEST(SensorFile, EstimateOfThreeSensorsOfSixComponents) {
    CSensor s;
    Recorder r;
    ReadWhole(s, r, "three.sen");
    // 86 bytes per record; the estimate divides by n * a * 4.
    const int64_t length = 110 + 3 * 120 + 1000 * 86;
    EXPECT_EQ(r.estimate, length / (3 * 6 * 4));
}

TEST(SensorFile, FirstSensorWithoutValuesDoesNotDivideByZero) {
    CSensor s;
    Recorder r;
    ReadWhole(s, r, "nofirst.sen");
    EXPECT_GT(r.estimate, 0);
    EXPECT_EQ(s.timeSeries.size(), 20u);
    std::vector<SensorPoint> pts;
    EXPECT_EQ(s.GetSeries(pts, 0, 0, 1), 0);
    EXPECT_EQ(s.GetSeries(pts, 1, 0, 1), 1);
}

TEST(SensorFile, VelocityNeedsAllThreeComponents) {
    CSensor s;
    Recorder r;
    ReadWhole(s, r, "novw.sen");
    std::vector<SensorPoint> pts;
    EXPECT_EQ(s.items[0].HasValue(3), 0);
    EXPECT_EQ(s.GetSeries(pts, 0, 0, 3), 0);
    EXPECT_TRUE(pts.empty());
    EXPECT_EQ(s.GetSeries(pts, 0, 2, 5), 1); // velocity v alone is there
    EXPECT_FLOAT_EQ(pts[2].x, 0.1f);
    // Ids without a row, and ids outside 0..99.
    for (int id : {7, 49, 70, 99, -1, 100})
        EXPECT_EQ(s.items[0].HasValue(id), 0) << id;
}

TEST(SensorFile, VelocityMagnitudeOfTheThreeComponents) {
    CSensor s;
    Recorder r;
    ReadWhole(s, r, "three.sen");
    std::vector<SensorPoint> pts;
    ASSERT_EQ(s.GetSeries(pts, 2, 0, 3), 1);
    const float u = Value(4, 2, 1), v = Value(4, 2, 2), w = Value(4, 2, 3);
    float sum = v * v;
    sum += u * u;
    sum += w * w;
    EXPECT_EQ(pts[4].y, std::sqrt(sum));
    EXPECT_EQ(s.GetSeries(pts, 3, 0, 1), 0); // no fourth sensor
    EXPECT_EQ(s.GetSeries(pts, 0, 3, 1), 0); // no fourth x kind
}

TEST(SensorFile, RecordCutInsideItsValuesKeepsZeros) {
    CSensor s;
    Recorder r;
    ReadWhole(s, r, "cut.sen");
    ASSERT_EQ(s.timeSeries.size(), 5u);
    EXPECT_FLOAT_EQ(s.items[2].series[3][4], Value(4, 2, 3));
    EXPECT_EQ(s.items[2].series[4][4], 0.0f);
    EXPECT_EQ(s.items[2].series[5][4], 0.0f);
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(s.ExitCode(), 3); // said to be damaged
}

TEST(SensorFile, SmallFilesAreReadBeforeLoadReturnsLargeOnesOnTheWorker) {
    ASSERT_LE(std::filesystem::file_size(Fixture("three.sen")), CSensor::kCallingThreadBytes);
    ASSERT_GT(std::filesystem::file_size(Fixture("long.sen")), CSensor::kCallingThreadBytes);
    CSensor small;
    Recorder r;
    small.owner = &r;
    ASSERT_TRUE(small.Load(Fixture("three.sen")));
    EXPECT_EQ(r.done, 1); // before any Join
    EXPECT_EQ(r.doneOn, std::this_thread::get_id());
    CSensor large;
    Recorder w;
    ReadWhole(large, w, "long.sen");
    EXPECT_EQ(w.done, 1);
    EXPECT_NE(w.doneOn, std::this_thread::get_id());
}

TEST(SensorFile, CancelDuringTheTenthRecordKeepsIt) {
    for (const char* file : {"three.sen", "long.sen"}) {
        SCOPED_TRACE(file);
        CSensor s;
        Recorder r;
        r.cancelAt = 10;
        ReadWhole(s, r, file);
        EXPECT_EQ(r.done, 0);
        EXPECT_EQ(s.ExitCode(), 2);
        EXPECT_EQ(s.timeSeries.size(), 10u);
        EXPECT_EQ(s.items[2].series[0].size(), 10u);
    }
}

TEST(SensorFile, MissingUnknownAndTextByFirstBytes) {
    std::string message;
    CSensor missing;
    EXPECT_FALSE(missing.Load(Fixture("absent.sen"), &message));
    EXPECT_EQ(message, "There is no sensor file.");

    CSensor unknown;
    Recorder r;
    ReadWhole(unknown, r, "unknown.sen");
    EXPECT_EQ(r.done, -1); // nothing read, nothing reported
    EXPECT_EQ(unknown.sensorCount, 0);
    EXPECT_GT(unknown.fileTime, 0);
}

TEST(SensorFile, ReloadAndDestructionWhileReadingJoinTheWorker) {
    // Repeated reloads and an early destruction: the worker must never outlive the object it
    // fills (run under the thread and address sanitizers).
    auto s = std::make_unique<CSensor>();
    for (int n = 0; n < 5; ++n)
        ASSERT_TRUE(s->Load(Fixture("long.sen")));
    s.reset();
    CSensor last;
    ASSERT_TRUE(last.Load(Fixture("long.sen")));
    last.Join();
    EXPECT_EQ(last.timeSeries.size(), 4000u);
}

// Prints a sensor file as the reader took it, for the whole-run test: the sensors (index, cell,
// flags), then per record the time, filling and solidification fractions and every series
// value of every sensor in component order ("%.9g"). Exit 1 when the file cannot be read.
#include "view/results/sensorfile.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tn_view_sensor_dump <file.sen>\n");
        return 2;
    }
    tn::view::CSensor s;
    std::string message;
    if (!s.Load(argv[1], &message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    s.Join();
    std::printf("sensors %d\n", s.sensorCount);
    for (const auto& item : s.items) {
        std::printf("sensor %d %d %d %d", item.sensorIndex, item.cell[0], item.cell[1], item.cell[2]);
        for (int k = 0; k < item.valueCount; ++k)
            if (item.flags[k]) std::printf(" %d", k);
        std::printf("\n");
    }
    for (std::size_t r = 0; r < s.timeSeries.size(); ++r) {
        std::printf("record %.9g %.9g %.9g", s.timeSeries[r], s.fillingSeries[r], s.solidificationSeries[r]);
        for (const auto& item : s.items)
            for (int k = 0; k < item.valueCount; ++k)
                if (item.flags[k]) std::printf(" %.9g", item.series[k][r]);
        std::printf("\n");
    }
    std::vector<tn::view::SensorPoint> pts;
    for (int i = 0; i < s.sensorCount; ++i)
        std::printf("curve %d temperature-by-time %d\n", i, s.GetSeries(pts, i, 0, 1) ? int(pts.size()) : -1);
    return 0;
}

// Sensor files ".sen": whatever the bytes, the worker ends, and every flagged series has one
// value per record.
#include "fuzz/fuzzinput.h"
#include "view/results/sensorfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.sen", data, size);
    tn::view::CSensor s;
    if (!s.Load(path.string())) return 0;
    s.Join();
    const std::size_t records = s.timeSeries.size();
    tnfuzz::Check(s.fillingSeries.size() == records && s.solidificationSeries.size() == records);
    tnfuzz::Check(s.items.size() == static_cast<std::size_t>(s.sensorCount));
    for (const auto& item : s.items) {
        tnfuzz::Check(item.valueCount >= 0 && item.valueCount <= tn::view::CSensorItem::kSlots);
        for (int k = 0; k < item.valueCount; ++k)
            tnfuzz::Check(item.series[k].size() == (item.flags[k] ? records : 0u));
    }
    std::vector<tn::view::SensorPoint> pts;
    for (int i = 0; i < s.sensorCount && i < 4; ++i)
        for (int type : {0, 1, 2, 3, 50})
            if (s.GetSeries(pts, i, 1, type)) tnfuzz::Check(pts.size() == records);
    return 0;
}

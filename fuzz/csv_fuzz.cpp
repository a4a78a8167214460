// The CSV imports: pin vents (from text) and sensors (from a file).
#include "fuzz/fuzzinput.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/vents/pinvent.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CPinVentPool vents;
    vents.importCsvText(text);
    CSensorList sensors;
    sensors.importCsv(tnfuzz::InputFile("sensors.csv", data, size));
    return 0;
}

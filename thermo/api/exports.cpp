// The 20 exports of libtnthermo. Each forwards to the engine and catches whatever the engine
// throws, so that no exception crosses the C boundary (where it would end the client): the
// message goes to standard error and the call ends as a refusal.
#include "thermo/api/tnthermo.h"

#include "thermo/api/calcrun.h"
#include "thermo/api/settings.h"

#include <cstdio>
#include <exception>

// The engine is built 64-bit only; the boundary carries fixed-width types.
static_assert(sizeof(void*) == 8, "libtnthermo is a 64-bit library");

namespace {

template <typename Result, typename Body>
Result guarded(const char* name, Result failure, Body body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: an unknown error\n", name);
    }
    std::fflush(stdout);
    return failure;
}

template <typename Body>
void guardedVoid(const char* name, Body body) noexcept {
    guarded(name, 0, [&] {
        body();
        return 0;
    });
}

} // namespace

namespace th = tn::thermo;

extern "C" {

void setDataPath(const char* path) {
    guardedVoid("setDataPath", [&] { th::setDataPath(path); });
}
void setResultPath(const char* path) {
    guardedVoid("setResultPath", [&] { th::setResultPath(path); });
}
void setProgressCallback(TnThermoProgress callback, void* user) {
    guardedVoid("setProgressCallback", [&] { th::setProgressCallback(callback, user); });
}
void setMatType(const char* name) {
    guardedVoid("setMatType", [&] { th::setMatType(name); });
}
void setPearlitic(bool pearlitic) {
    guardedVoid("setPearlitic", [&] { th::setPearlitic(pearlitic); });
}
void setGraphiteType(const char* name) {
    guardedVoid("setGraphiteType", [&] { th::setGraphiteType(name); });
}
void setCalcType(int32_t type) {
    guardedVoid("setCalcType", [&] { th::setCalcType(type); });
}
void setFastInterstitial(bool on) {
    guardedVoid("setFastInterstitial", [&] { th::setFastInterstitial(on); });
}
void setPBSearchOff(void) {
    guardedVoid("setPBSearchOff", [&] { th::setPBSearchOff(); });
}
void setPBSearchOn(void) {
    guardedVoid("setPBSearchOn", [&] { th::setPBSearchOn(); });
}
void getAllPhasesInDatabase(void) {
    guardedVoid("getAllPhasesInDatabase", [&] { th::getAllPhasesInDatabase(); });
}
void setPhases(const char* const* names, int32_t count) {
    guardedVoid("setPhases", [&] { th::setPhases(names, count); });
}
void setAllPhases(void) {
    guardedVoid("setAllPhases", [&] { th::setAllPhases(); });
}
void setElements(const char* const* names, int32_t count) {
    guardedVoid("setElements", [&] { th::setElements(names, count); });
}
void setInputCompo(const double* values, int32_t count, int32_t byWeight) {
    guardedVoid("setInputCompo", [&] { th::setInputCompo(values, count, byWeight); });
}
void setTemperatureBoundsInK(double start, double end, double step) {
    guardedVoid("setTemperatureBoundsInK", [&] { th::setTemperatureBoundsInK(start, end, step); });
}
void setScheilFractionLimit(double limit) {
    guardedVoid("setScheilFractionLimit", [&] { th::setScheilFractionLimit(limit); });
}
void setDefaults(void) {
    guardedVoid("setDefaults", [&] { th::setDefaults(); });
}
uint32_t readThermoDatabase(void) {
    // A failure inside the read leaves no database to run on.
    return guarded("readThermoDatabase", uint32_t(1), [&] { return th::readThermoDatabase(); });
}
int32_t runTmxCalc(void) {
    return guarded("runTmxCalc", th::kRunStageFailed, [&] { return th::runTmxCalc(); });
}

} // extern "C"

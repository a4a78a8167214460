#include "compute/app/strings.h"

namespace tn::compute {
namespace {
struct Entry {
    unsigned id;
    const char* text;
};
const Entry kStrings[] = {
    {101, "&About tncompute..."},
    {104, "The Restart file[%s.mid] is found.\nDo you want to restart the simulation ?"},
    {106, "Do you want to pause tncompute?"},
    {107, "The Simulation is completed."},
    {108, "Error has occured during simulation."},
    {109, "Continue"},
    {110, "Pause"},
    {111, "&Language..."},
    {505, "History Result"},
    {506, "Progress Result"},
    {507, "Restart"},
    {508, "files are successfully saved."},
    {509, "file is successfully saved."},
    {510, "If you save restart file(*.mid),\nyou can continue this simulation on next time.\nDo you want to save "
          "restart file?"},
    {511, "The Restart file(*.mid) is successfully saved."},
    {512, "Do you really want to stop tncompute ?"},
    {45006, "No help file was found. Install Tarnovalis again."},
    {45007, "No PDF reader was found. Install PDF reader."},
    {45008, "Invalid file format."},
};
} // namespace

const char* SolverString(unsigned id) {
    for (const Entry& e : kStrings)
        if (e.id == id) return e.text;
    return "";
}

} // namespace tn::compute

// A fault that ends a run: bad input, no memory. Thrown inside the solver thread and caught at
// its entry, which logs it and reports the error to the front end. It never leaves the
// solver's own (static) libraries.
#pragma once

#include <stdexcept>
#include <string>

namespace tn::compute {

class RunFault : public std::runtime_error {
public:
    explicit RunFault(const std::string& what) : std::runtime_error(what) {}
};

// A run whose numbers stopped being numbers: `quantity` ("pressure solve residual",
// "temperature" ...) came out NaN or infinite, first in grid node (i, j, k) (1-based; 0, 0, 0
// when the quantity belongs to no cell), where `field` (the viscosity, the pressure ...; may be
// empty) was the value found not finite. Going on would only write frames of NaN, so the run
// ends; the solver thread's entry adds the step and the time to the run-log line.
class RunDiverged : public RunFault {
public:
    RunDiverged(const std::string& quantity, int i, int j, int k, const std::string& field = {})
        : RunFault("the " + quantity + " is not a finite number" +
                   (i > 0
                        ? ", first in cell (" + std::to_string(i) + ", " + std::to_string(j) + ", " +
                              std::to_string(k) + ")" + (field.empty() ? std::string() : ", in the " + field)
                        : std::string())),
          quantity_(quantity), i_(i), j_(j), k_(k) {}
    const std::string& quantity() const { return quantity_; }
    int i() const { return i_; }
    int j() const { return j_; }
    int k() const { return k_; }

private:
    std::string quantity_;
    int i_, j_, k_;
};

// A run refused before it wrote anything into the result folder (a restart file of another
// set-up, a missing mesh): the reason goes to stderr and the front end, not into the run log,
// whose content belongs to the run that wrote it.
class RunRefused : public RunFault {
public:
    using RunFault::RunFault;
};

} // namespace tn::compute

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

// A run refused before it wrote anything into the result folder (a restart file of another
// set-up, a missing mesh): the reason goes to stderr and the front end, not into the run log,
// whose content belongs to the run that wrote it.
class RunRefused : public RunFault {
public:
    using RunFault::RunFault;
};

} // namespace tn::compute

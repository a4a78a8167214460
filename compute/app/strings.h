// The solver's texts by string id (the front ends show them; the solver thread names them).
#pragma once

namespace tn::compute {

// The text of a string id; "" for an unknown id.
const char* SolverString(unsigned id);

} // namespace tn::compute

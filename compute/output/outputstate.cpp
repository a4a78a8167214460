#include "compute/output/outputstate.h"

namespace tn::compute {

OutputState Out;

} // namespace tn::compute

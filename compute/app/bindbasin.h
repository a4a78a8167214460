// The pouring basin's binding to the result writers and the restart file.
#pragma once

namespace tn::compute {

// The pouring basin's state into the output's pouring-cup record (fill ratio, target and the
// module's words), and back into the basin after a restart file was read.
void PublishBasinToOutput();
void RestoreBasinFromOutput();

} // namespace tn::compute

// Registers the program's pictures (":/tnview/...") once.
#pragma once

namespace tn::view {
void InitResources();
}

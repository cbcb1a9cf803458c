#include "app/allocatorTuning.h"

namespace taktwerk {

// The Windows heap offers no thresholds of this kind to set.
void keepLargeBlocksInHeap() {}

} // namespace taktwerk

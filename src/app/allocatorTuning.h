// How the process's memory allocator treats large blocks. A render of the warnings
// page for a full school year builds and frees about half a megabyte of text several
// times over; glibc hands blocks of that size out as fresh mappings and returns them
// at once, so every render would pay the page faults of new memory again. Keeping
// such blocks in the heap lets the next render reuse them. One file per platform
// (platform/posix/: glibc's thresholds; platform/windows/: nothing to set).
#pragma once

namespace taktwerk {

// Sets the thresholds once per process; later calls do nothing.
void keepLargeBlocksInHeap();

} // namespace taktwerk

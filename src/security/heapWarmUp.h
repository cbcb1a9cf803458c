// Touching memory ahead of a large piece of work. Reading a stored record builds
// and drops several times its size in small blocks (the decrypted text, the parsed
// tree, its repair and its serialisation); in a fresh thread every page of that
// memory costs a page fault on first use. Touching the memory beforehand, while the
// thread would otherwise wait, leaves it in the thread's heap for the work to reuse.
#pragma once

#include <cstddef>
#include <functional>

namespace taktwerk {

// Allocates about `bytes` in blocks below the allocator's large-block limit,
// writes one byte per page, and frees them again. Stops early as soon as
// `waitIsOver` says so (asked once per block): the touching is only worth it while
// the thread has nothing else to do, and on a busy machine it could take longer
// than the wait it fills.
void warmUpHeap(std::size_t bytes, const std::function<bool()>& waitIsOver);

} // namespace taktwerk

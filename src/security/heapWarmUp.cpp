#include "security/heapWarmUp.h"

#include <memory>
#include <vector>

namespace taktwerk {

namespace {

// Smaller than the smallest size the allocator hands out as a mapping of its own
// (128 KiB by default), so the blocks come from the heap and go back to it.
constexpr std::size_t BLOCK_BYTES = 64 * 1024;
constexpr std::size_t PAGE_BYTES = 4096;

} // namespace

void warmUpHeap(std::size_t bytes, const std::function<bool()>& waitIsOver) {
    std::vector<std::unique_ptr<volatile char[]>> blocks;
    blocks.reserve(bytes / BLOCK_BYTES + 1);
    for (std::size_t done = 0; done < bytes && !waitIsOver(); done += BLOCK_BYTES) {
        blocks.emplace_back(new volatile char[BLOCK_BYTES]);
        for (std::size_t offset = 0; offset < BLOCK_BYTES; offset += PAGE_BYTES) {
            blocks.back()[offset] = 0;
        }
    }
}

} // namespace taktwerk

#include "security/heapWarmUp.h"

#include <gtest/gtest.h>

namespace taktwerk {
namespace {

// The warm-up fills a wait; once the wait is over it must not go on touching
// memory (here a whole gibibyte, far more than any record needs).
TEST(HeapWarmUp, StopsAsSoonAsTheWaitIsOver) {
    int asked = 0;
    warmUpHeap(std::size_t{1} << 30, [&asked] { return ++asked == 3; });
    EXPECT_EQ(asked, 3);
}

} // namespace
} // namespace taktwerk

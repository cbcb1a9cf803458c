// Fuzzes the reading and writing of record texts against the JSON library: any
// input must read to the same value as Json::parse gives it (or be refused by
// both), the depth limit must refuse exactly the texts that nest deeper, and the
// written text of every value read must equal the library's dump.
//
// Inputs nested deeper than MAX_DEPTH are skipped: comparing trees recurses.
#include "../tests/fixtures/sameJsonValue.h"
#include "state/jsonNesting.h"
#include "state/stateText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using taktwerk::Json;

constexpr std::size_t MAX_DEPTH = 64;
constexpr std::size_t SMALL_LIMIT = 3;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (taktwerk::nestsDeeperThan(text, MAX_DEPTH)) {
        return 0;
    }
    const Json expected = Json::parse(text, nullptr, false);
    const Json read = taktwerk::parseStateText(text);
    require(read.is_discarded() == expected.is_discarded());
    require(taktwerk::fixture::sameJsonValue(read, expected));

    const Json limited = taktwerk::parseStateText(text, SMALL_LIMIT);
    const bool tooDeep = taktwerk::nestsDeeperThan(text.substr(0, text.find('\0')), SMALL_LIMIT);
    require(limited.is_discarded() == (expected.is_discarded() || tooDeep));

    if (!read.is_discarded()) {
        std::string written;
        taktwerk::appendStateText(written, read);
        require(written == read.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    return 0;
}

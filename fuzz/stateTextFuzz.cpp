// Fuzzes the reading and writing of record texts against the JSON library: any
// input must read to the same value as Json::parse gives it (or be refused by
// both), the depth limit must refuse exactly the texts that nest deeper, and the
// written text of every value read must equal the library's dump.
//
// Inputs nested deeper than MAX_DEPTH are skipped: comparing trees recurses.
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

// Equal values of equal types in equal order, member by member.
bool sameValue(const Json& left, const Json& right) {
    if (left.type() != right.type()) {
        return false;
    }
    if (left.is_object()) {
        if (left.size() != right.size()) {
            return false;
        }
        auto other = right.items().begin();
        for (const auto& member : left.items()) {
            if (member.key() != other.key() || !sameValue(member.value(), other.value())) {
                return false;
            }
            ++other;
        }
        return true;
    }
    if (left.is_array()) {
        if (left.size() != right.size()) {
            return false;
        }
        for (std::size_t index = 0; index < left.size(); ++index) {
            if (!sameValue(left[index], right[index])) {
                return false;
            }
        }
        return true;
    }
    return left.is_discarded() || left == right;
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
    require(sameValue(read, expected));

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

#include "calculations/recordAccess.h"

#include "calculations/numbers.h"

#include <cmath>

namespace taktwerk {

namespace {

const Json NULL_VALUE;
const Json EMPTY_LIST = Json::array();

constexpr int FALLBACK_SCHOOL_YEAR_START = 2026;

bool sameCharacters(const char* left, const char* right, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (left[i] != right[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string_view textOf(const Json& value) {
    return value.is_string() ? std::string_view(value.get_ref<const std::string&>()) : std::string_view();
}

const Json& memberOf(const Json& record, std::string_view key) {
    if (!record.is_object()) {
        return NULL_VALUE;
    }
    // A plain scan of the members: records hold a handful of members with short
    // names, so comparing the length and then the characters in place is cheaper
    // than a call per name.
    const std::size_t length = key.size();
    for (const auto& [name, value] : record.get_ref<const Json::object_t&>()) {
        if (name.size() == length && sameCharacters(name.data(), key.data(), length)) {
            return value;
        }
    }
    return NULL_VALUE;
}

std::string_view textMember(const Json& record, std::string_view key) {
    return textOf(memberOf(record, key));
}

const Json& listMember(const Json& record, std::string_view key) {
    const Json& value = memberOf(record, key);
    return value.is_array() ? value : EMPTY_LIST;
}

int schoolYearStartOf(const Json& state) {
    double value = finiteNumber(memberOf(state, "schoolYearStart"), FALLBACK_SCHOOL_YEAR_START);
    if (value != std::floor(value) || value < 1000 || value > 9000) {
        return FALLBACK_SCHOOL_YEAR_START;
    }
    return static_cast<int>(value);
}

} // namespace taktwerk

/*
 * Holds lenient readers that turn JSON members of any type into the state record's value forms.
 * Trimming rests on a scanner that finds one white-space character, ASCII or UTF-8, at either end
 * of a text. Numbers from text must first match a strict decimal grammar and are then converted
 * with from_chars. The normalizers build on readNumber and readInteger, and MAX_SAFE_INTEGER is
 * the bound for turning whole doubles into integers.
 */
#include "state/valueReaders.h"

#include "calculations/dates.h"
#include "calculations/timeOfDay.h"
#include "state/uuid.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace taktwerk {

namespace {

constexpr double MAX_SAFE_INTEGER = 9007199254740992.0; // 2^53

// Length of the white-space character at the start of the text, 0 when none.
std::size_t leadingSpaceLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto byte0 = static_cast<unsigned char>(text[0]);
    // Accepts space and the control characters tab through carriage return (tab, line feed,
    // vertical tab, form feed, carriage return).
    if (byte0 == ' ' || (byte0 >= '\t' && byte0 <= '\r')) {
        return 1;
    }
    if (text.size() >= 2 && byte0 == 0xC2 && static_cast<unsigned char>(text[1]) == 0xA0) {
        return 2; // U+00A0 no-break space
    }
    if (text.size() < 3) {
        return 0;
    }
    const auto byte1 = static_cast<unsigned char>(text[1]);
    const auto byte2 = static_cast<unsigned char>(text[2]);
    // Decodes a three-byte UTF-8 sequence. The result is only used after the next line confirms
    // the lead and continuation bit patterns.
    const unsigned codePoint = ((byte0 & 0x0Fu) << 12) | ((byte1 & 0x3Fu) << 6) | (byte2 & 0x3Fu);
    if ((byte0 & 0xF0u) != 0xE0u || (byte1 & 0xC0u) != 0x80u || (byte2 & 0xC0u) != 0x80u) {
        return 0;
    }
    // These are the Unicode space separators, the line and paragraph separators, and U+FEFF.
    const bool space = codePoint == 0x1680 || (codePoint >= 0x2000 && codePoint <= 0x200A) ||
                       codePoint == 0x2028 || codePoint == 0x2029 || codePoint == 0x202F ||
                       codePoint == 0x205F || codePoint == 0x3000 || codePoint == 0xFEFF;
    return space ? 3 : 0;
}

// Length of the white-space character at the end of the text, 0 when none.
std::size_t trailingSpaceLength(std::string_view text) {
    // Tries suffixes of 1, 2 and 3 bytes and returns the first that is exactly one whole space
    // character. For a text ending in the two-byte no-break space, the 1-byte suffix yields 0 and
    // the 2-byte suffix yields 2.
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        if (leadingSpaceLength(text.substr(text.size() - length)) == length) {
            return length;
        }
    }
    return 0;
}

// A decimal number: optional sign, digits with an optional fraction (at least one
// digit in all), optional exponent. No hexadecimal, no "Infinity", no comma.
bool isDecimalNumberText(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    std::size_t digits = 0;
    // Digits before and after the point are counted together, so ".5" and "5." pass but "." alone
    // fails.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        ++at;
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        std::size_t exponentDigits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
            ++exponentDigits;
        }
        // An 'e' must be followed by digits: "1e" and "1e+" are rejected.
        if (exponentDigits == 0) {
            return false;
        }
    }
    return at == text.size();
}

std::optional<double> parseDecimalText(std::string_view text) {
    const std::string trimmed = trimText(text);
    if (trimmed.empty()) {
        return 0.0;
    }
    if (!isDecimalNumberText(trimmed)) {
        return std::nullopt;
    }
    std::string_view digits = trimmed;
    // from_chars does not accept a leading '+', so the sign is removed first.
    if (digits.front() == '+') {
        digits.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Overflow is infinite and so no number; underflow is as good as zero.
        const auto exponent = digits.find_first_of("eE");
        // Reading the character after 'e' stays in range, because the grammar demands at least one
        // digit there. Examples: "1e400" gives nothing and "1e-400" gives 0.
        const bool tiny = exponent != std::string_view::npos && digits[exponent + 1] == '-';
        return tiny ? std::optional<double>(0.0) : std::nullopt;
    }
    // The end check makes sure the whole text was consumed.
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string trimText(std::string_view text) {
    // Repeats until no space character is left, so a run of mixed spaces such as a no-break space
    // followed by a blank is removed in full.
    while (const std::size_t length = leadingSpaceLength(text)) {
        text.remove_prefix(length);
    }
    while (const std::size_t length = trailingSpaceLength(text)) {
        text.remove_suffix(length);
    }
    return std::string(text);
}

std::string valueAsText(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "true" : "false";
    }
    // This is also true for unsigned integers, which are written in their plain decimal form.
    if (value.is_number_integer()) {
        return value.dump();
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Whole doubles within 2^53 lose their fraction, so 27.0 gives "27"; 2.5 and larger values
        // keep the library's form.
        if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < MAX_SAFE_INTEGER) {
            return std::to_string(static_cast<long long>(number));
        }
        return value.dump();
    }
    return "";
}

std::optional<double> readNumber(const Json& value) {
    if (value.is_number()) {
        // get<double> also converts integer values, so large integers may round to the nearest
        // double.
        const double number = value.get<double>();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? 1.0 : 0.0;
    }
    if (value.is_string()) {
        return parseDecimalText(value.get_ref<const std::string&>());
    }
    return std::nullopt;
}

std::optional<long long> readInteger(const Json& value) {
    const auto number = readNumber(value);
    // "12.0" gives 12; "12.5" gives nothing. 2^53 itself passes, because the check is strict
    // greater-than.
    if (!number || std::floor(*number) != *number || std::fabs(*number) > MAX_SAFE_INTEGER) {
        return std::nullopt;
    }
    return static_cast<long long>(*number);
}

std::optional<int> readYear(const Json& value) {
    const auto number = readInteger(value);
    if (!number || *number < 1 || *number > 9999) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

Json numberJson(double value) {
    // 27.0 becomes the integer 27, and 27.5 stays a double.
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) <= MAX_SAFE_INTEGER) {
        return static_cast<long long>(value);
    }
    return value;
}

double normalizeFiniteNumber(const Json& value, double fallback, std::optional<double> minimum) {
    // This check comes before readNumber because readNumber reads "" as 0. A text of blanks only
    // still reads as 0, not as the fallback.
    if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty())) {
        return fallback;
    }
    const auto number = readNumber(value);
    if (!number) {
        return fallback;
    }
    // The minimum only raises values; there is no upper bound.
    if (minimum && *number < *minimum) {
        return *minimum;
    }
    return *number;
}

Json normalizeOptionalNonNegativeNumber(const Json& value) {
    if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty())) {
        return "";
    }
    const auto number = readNumber(value);
    if (!number) {
        return "";
    }
    // numberJson makes whole results integers, so "3" or 3.0 is stored as 3.
    return numberJson(std::max(0.0, *number));
}

std::string normalizeIsoDate(const Json& value) {
    return isValidIsoDate(value) ? value.get<std::string>() : std::string();
}

bool isValidTimeText(const Json& value) {
    return value.is_string() &&
           timeToMinutes(std::string_view(value.get_ref<const std::string&>())).has_value();
}

std::string normalizeTimeOrDefault(const Json& value, std::string_view fallback) {
    return isValidTimeText(value) ? value.get<std::string>() : std::string(fallback);
}

bool isCompleteValidTimeRange(const Json& from, const Json& to) {
    if (!from.is_string() || !to.is_string()) {
        return false;
    }
    const auto start = timeToMinutes(std::string_view(from.get_ref<const std::string&>()));
    const auto end = timeToMinutes(std::string_view(to.get_ref<const std::string&>()));
    // Equal times fail: the end must lie at least one minute after the start.
    return start && end && *end > *start;
}

std::string uniqueStableId(const Json& value, std::unordered_set<std::string>& seen) {
    // Other types go through valueAsText: 7 gives "7", while null, lists and objects give "",
    // which leads to a new UUID.
    std::string id =
        value.is_string() ? trimText(value.get_ref<const std::string&>()) : trimText(valueAsText(value));
    // A repeated identifier is replaced too. Sharing one `seen` across a list keeps every result
    // in it distinct.
    if (id.empty() || seen.count(id) > 0) {
        id = randomUuid();
    }
    seen.insert(id);
    return id;
}

int normalizeScheduleLeadLagMinutes(const Json& value) {
    // Examples: 2.5 rounds to 3; -4 rounds to -4 and is clamped to 0; 20 is clamped to 15.
    const auto number = value.is_null() ? std::optional<double>(0.0) : readNumber(value);
    if (!number) {
        return 0;
    }
    // Negative values end at 0 anyway, so rounding halves away from zero is the
    // same as rounding them upward.
    return static_cast<int>(std::clamp(std::round(*number), 0.0, 15.0));
}

Json objectOrEmpty(const Json& value) {
    // Returns a copy of the object, not a reference into the caller's value.
    return value.is_object() ? value : Json::object();
}

Json listOrEmpty(const Json& value) {
    return value.is_array() ? value : Json::array();
}

} // namespace taktwerk

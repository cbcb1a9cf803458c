#include "calculations/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace taktwerk {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A decimal number written with a full stop (optional sign, digits, fraction and
// exponent), surrounded by optional white space; nothing for any other text.
std::optional<double> parseDecimalText(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // from_chars also reads "inf" and "nan"; only digits, a point, a sign and an
    // exponent belong to a decimal number.
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
            return std::nullopt;
        }
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

double finiteNumber(const Json& value, double fallback) {
    if (value.is_number()) {
        double number = value.get<double>();
        return std::isfinite(number) ? number : fallback;
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.empty()) {
            return fallback;
        }
        auto number = parseDecimalText(text);
        return number && std::isfinite(*number) ? *number : fallback;
    }
    return fallback;
}

double nonNegativeNumber(const Json& value, double fallback) {
    return std::max(0.0, finiteNumber(value, fallback));
}

bool isValidScheduleHours(const Json& value) {
    return value.is_number() && std::isfinite(value.get<double>());
}

double round2(double value) {
    if (!std::isfinite(value) || value == 0.0) {
        return 0.0;
    }
    double scaled = (value + std::numeric_limits<double>::epsilon()) * 100.0;
    double whole = std::floor(scaled);
    // scaled - whole is exact, so an exact half is recognised and goes upward.
    if (scaled - whole >= 0.5) {
        whole += 1.0;
    }
    double result = whole / 100.0;
    return result == 0.0 ? 0.0 : result;
}

double round2(const Json& value) {
    return round2(finiteNumber(value, 0.0));
}

} // namespace taktwerk

/*
 * Finds the dates a warning text names and shortens long lists of expected leave days. It works on
 * text only and reads no state. Dates are found where a digit starts a word, are parsed as
 * D.M.YYYY and are written as ISO text. warningDatesForMonth keeps those that share the month's
 * ISO prefix, then sorts them and removes duplicates. compactWarning rewrites only the list after
 * the expected-leave marker, which runs up to the final full stop.
 */
#include "app/month/warningTexts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace taktwerk {

namespace {

constexpr std::string_view EXPECTED_LEAVE = ": nach Betriebsvereinbarung erwartet ";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isWordCharacter(char c) {
    // The byte is cast to unsigned char so that non-ASCII bytes, such as those of umlauts, give
    // std::isalnum a valid argument.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Reads `minDigits` to `maxDigits` digits at `at`; advances `at` past them.
std::optional<int> readNumber(std::string_view text, std::size_t& at, std::size_t minDigits,
                              std::size_t maxDigits) {
    std::size_t start = at;
    int value = 0;
    // Reading stops after `maxDigits`, so in "123." a day read stops at "12". The "3" then fails
    // the following '.' check. At most four digits are read, so the value cannot overflow.
    while (at < text.size() && isDigit(text[at]) && at - start < maxDigits) {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    if (at - start < minDigits) {
        return std::nullopt;
    }
    return value;
}

// The date written at `start` (a word start), or nothing.
std::optional<std::string> dateAt(std::string_view text, std::size_t start) {
    std::size_t at = start;
    auto day = readNumber(text, at, 1, 2);
    // `at++` runs only when `at` is inside the text, so the dot is checked and then stepped over.
    if (!day || at >= text.size() || text[at++] != '.') {
        return std::nullopt;
    }
    auto month = readNumber(text, at, 1, 2);
    if (!month || at >= text.size() || text[at++] != '.') {
        return std::nullopt;
    }
    auto year = readNumber(text, at, 4, 4);
    // A year followed by a word character is rejected: "1.2.20261" fails. A following full stop is
    // allowed, so a date that ends a sentence is found.
    if (!year || (at < text.size() && isWordCharacter(text[at]))) {
        return std::nullopt;
    }
    char iso[16];
    // The numbers are not range-checked: "5.3.2027" gives "2027-03-05", and "31.2.2026" gives
    // "2026-02-31".
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", *year, *month, *day);
    return std::string(iso);
}

std::vector<std::string_view> splitList(std::string_view list) {
    std::vector<std::string_view> items;
    // Items are split on ", " exactly. The last item runs to the end, and an empty list yields one
    // empty item.
    for (std::size_t at = 0;;) {
        std::size_t next = list.find(", ", at);
        items.push_back(list.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) {
            return items;
        }
        at = next + 2;
    }
}

} // namespace

std::vector<std::string> datesFromText(std::string_view text) {
    std::vector<std::string> dates;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // After a match, the digits inside the found date are preceded by word characters, so no
        // second match can start within it.
        if (!isDigit(text[at]) || (at > 0 && isWordCharacter(text[at - 1]))) {
            continue;
        }
        if (auto date = dateAt(text, at)) {
            dates.push_back(std::move(*date));
        }
    }
    return dates;
}

std::optional<std::string> firstDateFromWarning(std::string_view text) {
    std::vector<std::string> dates = datesFromText(text);
    if (dates.empty()) {
        return std::nullopt;
    }
    return dates.front();
}

std::vector<std::string> warningDatesForMonth(const std::vector<std::string>& warnings, int year, int month) {
    char prefix[16];
    // The month is padded to two digits, so month 3 of 2027 gives "2027-03-".
    std::snprintf(prefix, sizeof prefix, "%04d-%02d-", year, month);
    std::vector<std::string> dates;
    for (const std::string& warning : warnings) {
        for (std::string& date : datesFromText(warning)) {
            if (date.starts_with(prefix)) {
                dates.push_back(std::move(date));
            }
        }
    }
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    return dates;
}

std::string compactWarning(std::string_view text) {
    std::size_t marker = text.find(EXPECTED_LEAVE);
    // Only a text that contains the marker and ends with '.' is a candidate. The list is the part
    // between the marker and that final full stop.
    if (marker == std::string_view::npos || !text.ends_with('.')) {
        return std::string(text);
    }
    std::size_t listStart = marker + EXPECTED_LEAVE.size();
    if (listStart >= text.size()) {
        return std::string(text);
    }
    std::string_view list = text.substr(listStart, text.size() - 1 - listStart);
    std::vector<std::string_view> items = splitList(list);
    // A list of four or fewer items is left unchanged.
    if (items.size() <= 4) {
        return std::string(text);
    }
    // The first and last items are kept as written and in list order, without sorting, so the
    // range shows the list's own ends.
    return std::string(text.substr(0, listStart)) + std::to_string(items.size()) +
           " Tage: " + std::string(items.front()) + " - " + std::string(items.back()) + ".";
}

} // namespace taktwerk

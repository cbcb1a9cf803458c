#include "app/csv/csvText.h"

#include "calculations/dates.h"
#include "calculations/numbers.h"

#include <cmath>
#include <cstdio>

namespace taktwerk {

namespace {

// The first characters with which a spreadsheet starts a formula (or, for tab and
// carriage return, hides one behind white space).
bool startsLikeFormula(std::string_view value) {
    if (value.empty()) {
        return false;
    }
    switch (value.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

bool needsQuotes(std::string_view value) {
    return value.find_first_of(";\"\r\n") != std::string_view::npos;
}

// round2 of the value with two decimals (or without trailing zeros) and a decimal
// comma; never "-0,00".
std::string decimalText(double value, bool keepTrailingZeros) {
    double rounded = std::isfinite(value) ? round2(value) : 0.0;
    if (rounded == 0.0) {
        rounded = 0.0; // also turns -0.0 into 0.0
    }
    // round2 leaves at most two decimals, so two printed decimals are exact.
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.2f", rounded);
    std::string text(digits);
    if (!keepTrailingZeros) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    if (std::size_t point = text.find('.'); point != std::string::npos) {
        text[point] = ',';
    }
    return text;
}

} // namespace

std::string csvText(std::string_view value) {
    std::string cell;
    if (startsLikeFormula(value)) {
        cell += '\'';
    }
    cell += value;
    if (!needsQuotes(cell)) {
        return cell;
    }
    std::string quoted = "\"";
    for (char c : cell) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

std::string csvHours(double hours) {
    return decimalText(hours, true);
}

std::string csvNumber(double value) {
    return decimalText(value, false);
}

std::string csvDate(std::string_view isoDate) {
    if (!isValidIsoDate(isoDate)) {
        return csvText(isoDate);
    }
    std::string date;
    date.reserve(10);
    date.append(isoDate.substr(8, 2))
        .append(".")
        .append(isoDate.substr(5, 2))
        .append(".")
        .append(isoDate.substr(0, 4));
    return date;
}

CsvDocument::CsvDocument() : m_text(CSV_BYTE_ORDER_MARK) {}

void CsvDocument::addRow(const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            m_text += CSV_SEPARATOR;
        }
        m_text += cells[i];
    }
    m_text += CSV_LINE_END;
}

void CsvDocument::addHeadings(const std::vector<std::string_view>& headings) {
    std::vector<std::string> cells;
    cells.reserve(headings.size());
    for (std::string_view heading : headings) {
        cells.push_back(csvText(heading));
    }
    addRow(cells);
}

} // namespace taktwerk

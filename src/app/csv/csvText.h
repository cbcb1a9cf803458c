// Text for spreadsheets, written the way German spreadsheet programs open it
// directly: UTF-8 with a byte order mark, cells separated by semicolons, numbers with
// a decimal comma, lines ending in CR LF.
//
// Cells are made by the function that fits their content. Text cells can carry what
// a user typed, so they are guarded against formula injection: a text that begins
// with = + - @, a tab or a carriage return gets a leading apostrophe, so that no
// spreadsheet evaluates it. Numbers the program writes itself (a balance of -2,50)
// are not guarded: they must stay numbers that the spreadsheet computes with. A cell
// containing ; " CR or LF is enclosed in double quotes with inner quotes doubled.
//
//   csvText("=SUMME(A1)")  -> '=SUMME(A1)
//   csvText("-x; y")       -> "'-x; y"
//   csvText("Er sagte \"ja\"") -> "Er sagte ""ja"""
//   csvHours(-2.5)         -> -2,50
//   csvDate("2026-10-01")  -> 01.10.2026
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// U+FEFF in UTF-8: tells the spreadsheet program the file's encoding.
inline constexpr std::string_view CSV_BYTE_ORDER_MARK = "\xEF\xBB\xBF";
inline constexpr std::string_view CSV_LINE_END = "\r\n";
inline constexpr char CSV_SEPARATOR = ';';

// A text cell: the formula guard, then quoting where needed.
std::string csvText(std::string_view value);

// Hours: round2, always two decimals, decimal comma, no thousands separator, a
// hyphen-minus below zero: 7.75 -> "7,75", 1234.5 -> "1234,50", -0.004 -> "0,00".
// Anything that is not finite is written as 0,00.
std::string csvHours(double hours);

// A count or minutes: round2, at most two decimals without trailing zeros, decimal
// comma, no thousands separator: 30 -> "30", 1.5 -> "1,5".
std::string csvNumber(double value);

// An ISO date as DD.MM.YYYY; anything else is written as a text cell.
std::string csvDate(std::string_view isoDate);

// A whole CSV text: the byte order mark, then one line per row.
class CsvDocument {
  public:
    CsvDocument();
    // One line of cells already made by the functions above.
    void addRow(const std::vector<std::string>& cells);
    // A line of headings (text cells).
    void addHeadings(const std::vector<std::string_view>& headings);
    const std::string& text() const& { return m_text; }
    std::string text() && { return std::move(m_text); }

  private:
    std::string m_text;
};

} // namespace taktwerk

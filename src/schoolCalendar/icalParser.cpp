/*
 * Turns an iCalendar text into vacation days per school year. parseVacationICal unfolds continued
 * lines and cuts the text into BEGIN:VEVENT..END:VEVENT blocks. acceptEvent keeps a block only
 * when its SUMMARY or CATEGORIES name a vacation word and its DTSTART/DTEND span touches the
 * accepted range. Accepted spans are summed into a per-day coverage array, from which each school
 * year from MIN_SCHOOL_YEAR to MAX_SCHOOL_YEAR collects its covered days and the events reaching
 * into its window. vacationCompletenessForSchoolYear judges each year, and only complete years
 * feed the combined dates and schoolYears.
 */
#include "schoolCalendar/icalParser.h"

#include "calculations/dates.h"
#include "schoolCalendar/schoolYears.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace taktwerk {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

constexpr std::string_view EVENT_BEGIN = "BEGIN:VEVENT";
constexpr std::string_view EVENT_END = "END:VEVENT";

// Accepted vacation days lie in the enabled range of school years.
constexpr std::string_view FIRST_ACCEPTED_DAY = "2026-08-01";
// The coverage array is indexed by days since FIRST_ACCEPTED_DAY, so every school-year window
// walked in parseVacationICal must lie between these two days.
constexpr std::string_view LAST_ACCEPTED_DAY = "2041-08-31";

// Matched as whole words after lower-casing: "Herbst-Ferien" matches "ferien", but
// "herbstferienbeginn" matches neither "herbstferien" nor "ferien".
constexpr std::array<std::string_view, 10> VACATION_WORDS{
    "ferien",       "ferientag",        "sommerferien", "herbstferien",  "weihnachtsferien",
    "winterferien", "halbjahresferien", "osterferien",  "pfingstferien", "schulferien"};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string upperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

// Lower case for ASCII letters and the capitals that lower-case into the word
// characters of the vacation test (Ä, Ö, Ü, capital sharp s, Kelvin sign).
std::string lowerForWordTest(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            result += static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < text.size()) {
            unsigned char next = static_cast<unsigned char>(text[i + 1]);
            // Copies the lead byte, maps the second byte for the three capitals named above and
            // keeps it otherwise; both bytes are consumed, so the second is never read as a lead
            // byte.
            result += static_cast<char>(c);
            result += static_cast<char>(next == 0x84   ? 0xA4
                                        : next == 0x96 ? 0xB6
                                        : next == 0x9C ? 0xBC
                                                       : next);
            ++i;
        } else if (c == 0xE1 && text.substr(i, 3) == "\xE1\xBA\x9E") { // ẞ -> ß
            result += "\xC3\x9F";
            i += 2;
        } else if (c == 0xE2 && text.substr(i, 3) == "\xE2\x84\xAA") { // Kelvin sign -> k
            result += 'k';
            i += 2;
        } else {
            result += static_cast<char>(c);
        }
    }
    return result;
}

// A word character of the vacation test: a to z, ä, ö, ü, ß (UTF-8).
bool isWordCharAt(std::string_view text, std::size_t position) {
    if (position >= text.size()) {
        return false;
    }
    char c = text[position];
    if (c >= 'a' && c <= 'z') {
        return true;
    }
    // Only lower-case forms count, which is why the text is lower-cased first; digits, hyphens,
    // spaces and all other characters are boundaries.
    if (static_cast<unsigned char>(c) == 0xC3 && position + 1 < text.size()) {
        unsigned char next = static_cast<unsigned char>(text[position + 1]);
        return next == 0xA4 || next == 0xB6 || next == 0xBC || next == 0x9F;
    }
    return false;
}

bool isWordCharBefore(std::string_view text, std::size_t position) {
    if (position == 0) {
        return false;
    }
    char c = text[position - 1];
    if (c >= 'a' && c <= 'z') {
        return true;
    }
    // 0xC3 is never a continuation byte, so the pair is one character.
    return position >= 2 && static_cast<unsigned char>(text[position - 2]) == 0xC3 &&
           isWordCharAt(text, position - 2);
}

bool containsWholeWord(std::string_view text, std::string_view word) {
    // Every occurrence is tried, one byte further each time, so in "sommerferienbeginn ferien" the
    // rejected first hit does not hide the standalone "ferien".
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        if (!isWordCharBefore(text, at) && !isWordCharAt(text, at + word.size())) {
            return true;
        }
    }
    return false;
}

// An accepted vacation event: its event block and its days inside the accepted range.
struct AcceptedEvent {
    // start and end keep the event's own span for its reported block; firstDay and lastDay are the
    // clipped span used for the coverage array.
    sys_days start;
    sys_days end;      // inclusive, not limited
    sys_days firstDay; // limited to the accepted range
    sys_days lastDay;
};

std::optional<AcceptedEvent> acceptEvent(std::string_view eventText, sys_days firstAccepted,
                                         sys_days lastAccepted) {
    if (!isVacationEvent(eventText)) {
        return std::nullopt;
    }
    // A missing or unreadable DTSTART drops the event. A missing DTEND makes it a one-day event,
    // because the start is passed as the end with no end line.
    auto startLine = calendarLine(eventText, "DTSTART");
    if (!startLine) {
        return std::nullopt;
    }
    auto start = parseIcalDate(startLine->value);
    if (!start) {
        return std::nullopt;
    }
    auto endLine = calendarLine(eventText, "DTEND");
    std::optional<std::string> end = endLine ? parseIcalDate(endLine->value) : std::nullopt;
    std::string inclusiveEnd =
        inclusiveIcalEndDate(*start, end ? *end : *start, endLine ? &*endLine : nullptr);
    auto first = parseIsoDate(*start);
    auto last = parseIsoDate(inclusiveEnd);
    // An all-day DTEND equal to DTSTART turns into the day before the start and so rejects the
    // event.
    if (!first || !last || *last < *first) {
        return std::nullopt;
    }
    // Clipping example: an event 2026-07-02..2026-08-12 gets firstDay 2026-08-01, so coverage is
    // never indexed before FIRST_ACCEPTED_DAY.
    AcceptedEvent event{*first, *last, std::max(*first, firstAccepted), std::min(*last, lastAccepted)};
    if (event.lastDay < event.firstDay) {
        return std::nullopt; // no day in the accepted range
    }
    return event;
}

VacationBlock blockOf(const AcceptedEvent& event) {
    // dayCount counts the unclipped span inclusively: 2026-10-12..2026-10-24 gives 12 + 1 = 13.
    return {toIsoDate(event.start), toIsoDate(event.end),
            static_cast<int>((event.end - event.start).count()) + 1};
}

} // namespace

std::string unfoldICalText(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t breakLength = 0;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            breakLength = 2;
        } else if (text[i] == '\n') {
            breakLength = 1;
        }
        if (breakLength > 0 && i + breakLength < text.size() &&
            (text[i + breakLength] == ' ' || text[i + breakLength] == '\t')) {
            // The loop increment then passes the blank itself, so "SUMMARY:Herbst\r\n ferien"
            // becomes "SUMMARY:Herbstferien". Only one leading blank per continuation is removed.
            i += breakLength; // skip the break and the one space or tab after it
            continue;
        }
        result += text[i];
    }
    return result;
}

std::optional<CalendarLine> calendarLine(std::string_view eventText, std::string_view name) {
    std::string upperName = upperAscii(name);
    std::size_t lineStart = 0;
    while (lineStart <= eventText.size()) {
        std::size_t lineEnd = eventText.find('\n', lineStart);
        // Setting next one past the size ends the loop after a last line without a newline. A text
        // ending in a newline gets one empty final line checked.
        std::size_t next = lineEnd == std::string_view::npos ? eventText.size() + 1 : lineEnd + 1;
        if (lineEnd == std::string_view::npos) {
            lineEnd = eventText.size();
        }
        std::string_view line = eventText.substr(lineStart, lineEnd - lineStart);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // The match is a case-insensitive prefix, so "dtstart;VALUE=DATE:..." matches "DTSTART".
        // The first matching line wins, and a match without a colon ends the search with nothing
        // instead of trying later lines.
        if (line.size() >= upperName.size() && upperAscii(line.substr(0, upperName.size())) == upperName) {
            std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) {
                return std::nullopt;
            }
            CalendarLine result;
            std::string_view head = line.substr(0, colon);
            // Parameters are the ;-separated pieces between the name and the colon:
            // "DTEND;VALUE=DATE:20261026" gives {"VALUE=DATE"} and value "20261026".
            std::size_t semicolon = head.find(';');
            while (semicolon != std::string_view::npos) {
                std::size_t following = head.find(';', semicolon + 1);
                std::size_t length =
                    (following == std::string_view::npos ? head.size() : following) - semicolon - 1;
                result.parameters.push_back(upperAscii(head.substr(semicolon + 1, length)));
                semicolon = following;
            }
            result.value = std::string(trim(line.substr(colon + 1)));
            return result;
        }
        lineStart = next;
    }
    return std::nullopt;
}

bool isVacationEvent(std::string_view eventText) {
    auto summary = calendarLine(eventText, "SUMMARY");
    auto categories = calendarLine(eventText, "CATEGORIES");
    // The space keeps a word ending SUMMARY from fusing with one starting CATEGORIES; an event
    // with neither property is tested on a lone space and fails.
    std::string joined = lowerForWordTest((summary ? summary->value : std::string()) + " " +
                                          (categories ? categories->value : std::string()));
    for (std::string_view word : VACATION_WORDS) {
        if (containsWholeWord(joined, word)) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> parseIcalDate(std::string_view value) {
    if (value.size() < 8) {
        return std::nullopt;
    }
    // Only the first eight characters are read, so "20261012T080000Z" gives 2026-10-12, dropping
    // time and zone.
    std::string iso = std::string(value.substr(0, 4)) + "-" + std::string(value.substr(4, 2)) + "-" +
                      std::string(value.substr(6, 2));
    if (!isValidIsoDate(iso)) {
        return std::nullopt;
    }
    return iso;
}

std::string inclusiveIcalEndDate(std::string_view start, std::string_view end, const CalendarLine* endLine) {
    if (endLine != nullptr) {
        const std::string& value = endLine->value;
        bool dateValue = std::find(endLine->parameters.begin(), endLine->parameters.end(), "VALUE=DATE") !=
                         endLine->parameters.end();
        bool eightDigits = value.size() == 8 && std::all_of(value.begin(), value.end(),
                                                            [](char c) { return c >= '0' && c <= '9'; });
        if (dateValue || eightDigits) {
            // For example, DTEND;VALUE=DATE:20261026 gives the last day 2026-10-25. The result may
            // fall before the start; acceptEvent rejects that case.
            return addDays(end, -1); // an all-day end is exclusive
        }
    }
    if (end < start) {
        return std::string(start);
    }
    if (endLine != nullptr) {
        const std::string& value = endLine->value;
        // An end at midnight belongs to the day before.
        if (value.find('T') != std::string::npos && value.size() >= 15 && value.substr(9, 6) == "000000") {
            // Characters 9 to 14 are HHMMSS: 20261026T000000 ends on 2026-10-25, while
            // 20261026T080000 keeps 2026-10-26.
            return addDays(end, -1);
        }
    }
    return std::string(end);
}

ICalParseResult parseVacationICal(std::string_view text) {
    ICalParseResult result;
    std::string unfolded = unfoldICalText(text);
    std::string_view all = unfolded;
    const sys_days firstAccepted = *parseIsoDate(FIRST_ACCEPTED_DAY);
    const sys_days lastAccepted = *parseIsoDate(LAST_ACCEPTED_DAY);

    std::vector<AcceptedEvent> accepted;
    std::size_t position = 0;
    while (true) {
        std::size_t begin = all.find(EVENT_BEGIN, position);
        if (begin == std::string_view::npos) {
            break;
        }
        std::size_t contentStart = begin + EVENT_BEGIN.size();
        // An unterminated block ends the scan uncounted. A BEGIN:VEVENT inside a block is just
        // part of that block's text, because scanning resumes after END:VEVENT.
        std::size_t end = all.find(EVENT_END, contentStart);
        if (end == std::string_view::npos) {
            break;
        }
        result.eventCount += 1;
        if (auto event =
                acceptEvent(all.substr(contentStart, end - contentStart), firstAccepted, lastAccepted)) {
            accepted.push_back(*event);
        }
        position = end + EVENT_END.size();
    }
    result.vacationEventCount = static_cast<int>(accepted.size());
    // The ignored count includes non-vacation events as well as vacation events with unusable
    // dates or no day in the accepted range.
    result.ignoredEventCount = result.eventCount - result.vacationEventCount;

    // Mark the accepted days with a difference array over the accepted range, so
    // that long events cost no more than short ones.
    std::size_t rangeDays = static_cast<std::size_t>((lastAccepted - firstAccepted).count()) + 1;
    // The extra slot takes the -1 of an event ending on LAST_ACCEPTED_DAY. Example with day
    // offsets: events 10..12 and 11..15 add +1 at 10 and 11 and -1 at 13 and 16. The prefix sum
    // then leaves days 10 to 15 positive.
    std::vector<int> coverage(rangeDays + 1, 0);
    for (const AcceptedEvent& event : accepted) {
        coverage[static_cast<std::size_t>((event.firstDay - firstAccepted).count())] += 1;
        coverage[static_cast<std::size_t>((event.lastDay - firstAccepted).count()) + 1] -= 1;
    }
    for (std::size_t i = 1; i < coverage.size(); ++i) {
        coverage[i] += coverage[i - 1];
    }

    for (int year = MIN_SCHOOL_YEAR; year <= MAX_SCHOOL_YEAR; ++year) {
        sys_days windowStart = *parseIsoDate(std::to_string(year) + "-08-01");
        sys_days windowEnd = *parseIsoDate(std::to_string(year + 1) + "-08-31");
        YearCalendar calendar;
        calendar.year = year;
        for (sys_days day = windowStart; day <= windowEnd; day += days{1}) {
            // Only coverage > 0 matters, so overlapping events yield each day once, ascending.
            if (coverage[static_cast<std::size_t>((day - firstAccepted).count())] > 0) {
                calendar.dates.push_back(toIsoDate(day));
            }
        }
        if (calendar.dates.empty()) {
            continue;
        }
        for (const AcceptedEvent& event : accepted) {
            // Blocks keep the unclipped span, so summer vacation 2027-07-08..2027-08-18 appears in
            // both the 2026 and 2027 windows with its full day count.
            if (event.end >= windowStart && event.start <= windowEnd) {
                calendar.blocks.push_back(blockOf(event));
            }
        }
        calendar.completeness = vacationCompletenessForSchoolYear(year, calendar.dates, calendar.blocks);
        // Incomplete years stay in yearCalendars with their dates and completeness, but add
        // nothing to dates or schoolYears.
        if (calendar.completeness.complete) {
            result.schoolYears.push_back(year);
            result.dates.insert(result.dates.end(), calendar.dates.begin(), calendar.dates.end());
        }
        result.yearCalendars.push_back(std::move(calendar));
    }
    // School-year windows overlap in August, so the union needs de-duplication.
    std::sort(result.dates.begin(), result.dates.end());
    result.dates.erase(std::unique(result.dates.begin(), result.dates.end()), result.dates.end());
    return result;
}

Json toJson(const ICalParseResult& result) {
    Json calendars = Json::array();
    for (const YearCalendar& calendar : result.yearCalendars) {
        Json record = Json::object();
        record["year"] = calendar.year;
        record["dates"] = calendar.dates;
        Json blocks = Json::array();
        for (const VacationBlock& block : calendar.blocks) {
            blocks.push_back({{"start", block.start}, {"end", block.end}, {"dayCount", block.dayCount}});
        }
        record["blocks"] = std::move(blocks);
        Json completeness = toJson(calendar.completeness);
        // The completeness members are merged into the year record at top level, beside year,
        // dates and blocks, not nested.
        for (auto& [key, value] : completeness.items()) {
            record[key] = value;
        }
        calendars.push_back(std::move(record));
    }
    Json record = Json::object();
    record["yearCalendars"] = std::move(calendars);
    record["dates"] = result.dates;
    record["schoolYears"] = result.schoolYears;
    record["eventCount"] = result.eventCount;
    record["vacationEventCount"] = result.vacationEventCount;
    record["ignoredEventCount"] = result.ignoredEventCount;
    return record;
}

} // namespace taktwerk

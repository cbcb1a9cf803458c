/*
 * Tests the iCal vacation parser. It covers splitting event text into properties and turning start
 * and end values into inclusive day ranges. It also covers which events count as vacations and how
 * accepted days are grouped into per-school-year calendars with completeness flags. Helpers build
 * RFC 5545 style text from single events, so each case changes one property and keeps the rest
 * fixed. A parse result holds three event counts (all, vacation, ignored), the yearCalendars, and
 * schoolYears and dates, which in these tests hold only years whose calendar is complete.
 * Malformed, binary and very large inputs must still give counts, not failures.
 */
#include "schoolCalendar/icalParser.h"

#include <gtest/gtest.h>
#include <string>

namespace taktwerk {
namespace {

// One VEVENT with the given property lines (CR LF line ends, as in RFC 5545).
std::string event(const std::string& summary, const std::string& start, const std::string& end,
                  const std::string& extra = "") {
    std::string text = "BEGIN:VEVENT\r\nUID:x@example\r\n";
    // An empty argument leaves its line out altogether, which is how cases build events without a
    // summary, start or end. extra is appended raw and must bring its own CR LF.
    if (!summary.empty()) {
        text += "SUMMARY:" + summary + "\r\n";
    }
    if (!start.empty()) {
        text += start + "\r\n";
    }
    if (!end.empty()) {
        text += end + "\r\n";
    }
    return text + extra + "END:VEVENT\r\n";
}

// Wraps events in a minimal VCALENDAR envelope with VERSION and PRODID.
std::string calendar(const std::string& events) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n" + events + "END:VCALENDAR\r\n";
}

// The accepted days of a parse result's first year calendar as "first..last".
std::string coveredDays(const ICalParseResult& result) {
    // "" means nothing was accepted, which the cases below use to mean the event was skipped.
    if (result.yearCalendars.empty() || result.yearCalendars[0].dates.empty()) {
        return "";
    }
    return result.yearCalendars[0].dates.front() + ".." + result.yearCalendars[0].dates.back();
}

// Each case parses one Herbstferien event. An end given as a date or at midnight is exclusive, so
// 20311025 ends the range on 2031-10-24, while a timed end later in a day includes that day. An
// all-day end equal to the start gives no days. A missing, unreadable or earlier timed end falls
// back to the start day alone. Days are clipped to the accepted range: 2026-07-25 to an exclusive
// 2026-08-04 keeps 2026-08-01..2026-08-03.
TEST(IcalParser, EndDateVariants) {
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        const char* days; // "" when the event is skipped
    };
    const Case cases[] = {
        {"all-day, exclusive end", "DTSTART;VALUE=DATE:20311013", "DTEND;VALUE=DATE:20311025",
         "2031-10-13..2031-10-24"},
        {"eight digits without parameter", "DTSTART:20311013", "DTEND:20311025", "2031-10-13..2031-10-24"},
        {"end at midnight", "DTSTART:20311013T000000", "DTEND:20311025T000000", "2031-10-13..2031-10-24"},
        {"end before midnight", "DTSTART:20311013T000000", "DTEND:20311024T235900", "2031-10-13..2031-10-24"},
        {"end at noon UTC", "DTSTART:20311013T080000Z", "DTEND:20311024T120000Z", "2031-10-13..2031-10-24"},
        {"time zone parameter ignored", "DTSTART;TZID=Europe/Berlin:20311013T000000",
         "DTEND;TZID=Europe/Berlin:20311025T000000", "2031-10-13..2031-10-24"},
        {"without end", "DTSTART;VALUE=DATE:20311013", "", "2031-10-13..2031-10-13"},
        {"all-day end equal to start", "DTSTART;VALUE=DATE:20311013", "DTEND;VALUE=DATE:20311013", ""},
        {"timed end before start", "DTSTART:20311013T100000", "DTEND:20311012T100000",
         "2031-10-13..2031-10-13"},
        {"unreadable end", "DTSTART:20311013", "DTEND:morgen", "2031-10-13..2031-10-13"},
        {"missing start", "", "DTEND;VALUE=DATE:20311025", ""},
        {"invalid start date", "DTSTART;VALUE=DATE:20310230", "DTEND;VALUE=DATE:20310302", ""},
        {"start line without colon", "DTSTART;VALUE=DATE20311013", "DTEND;VALUE=DATE:20311025", ""},
        {"lower-case property names", "dtstart;value=date:20311013", "dtend;value=date:20311025",
         "2031-10-13..2031-10-24"},
        {"before the accepted range", "DTSTART;VALUE=DATE:20260701", "DTEND;VALUE=DATE:20260801", ""},
        {"partly in the accepted range", "DTSTART;VALUE=DATE:20260725", "DTEND;VALUE=DATE:20260804",
         "2026-08-01..2026-08-03"},
        {"after the accepted range", "DTSTART;VALUE=DATE:20410901", "DTEND;VALUE=DATE:20410905", ""},
    };
    // eventCount is 1 even for skipped events, and the vacation and ignored counts must add up to
    // it.
    for (const Case& c : cases) {
        ICalParseResult result = parseVacationICal(calendar(event("Herbstferien", c.start, c.end)));
        EXPECT_EQ(result.eventCount, 1) << c.name;
        EXPECT_EQ(coveredDays(result), c.days) << c.name;
        EXPECT_EQ(result.vacationEventCount, std::string(c.days).empty() ? 0 : 1) << c.name;
        EXPECT_EQ(result.ignoredEventCount, 1 - result.vacationEventCount) << c.name;
    }
}

// The cases pin down the vacation word test. Compounds such as Herbstferien, Pfingstferien and
// HERBSTFERIEN count, but Zeugnisferien and Ferienbeginn do not. An umlaut or capital sharp s next
// to the word breaks the match; é, a digit, a hyphen and invalid UTF-8 bytes do not. CATEGORIES
// counts like SUMMARY, and DESCRIPTION is not searched.
TEST(IcalParser, VacationWordTest) {
    struct Case {
        const char* summary;
        const char* extra;
        bool vacation;
    };
    const Case cases[] = {
        {"Herbstferien Niedersachsen", "", true},
        {"Ferien (bewegl. Ferientag)", "", true},
        {"Ferienbeginn", "", false},
        {"Zeugnisferien", "", false},
        {"HERBSTFERIEN", "", true},
        {"Pfingstferien", "", true},
        {"Ferien-Ende", "", true},
        {"Ferien2031", "", true},
        {"\xC3\x84"
         "ferien",
         "", false},                   // Äferien: an umlaut is a word character
        {"Ferien\xC3\xBC", "", false}, // Ferienü
        {"\xC3\xA9"
         "ferien",
         "", true}, // éferien: é is not
        {"\xE1\xBA\x9E"
         "ferien",
         "", false}, // capital sharp s lower-cases into a word character
        {"Elternsprechtag", "", false},
        {"Elternsprechtag", "CATEGORIES:Schulferien\r\n", true},
        {"", "CATEGORIES:HOLIDAY,Sommerferien\r\n", true},
        {"Elternsprechtag", "DESCRIPTION:in den Ferien\r\n", false},
        {"\xFF\xFE"
         "Ferien\xFF",
         "", true}, // bytes that are no UTF-8 are no word characters
    };
    for (const Case& c : cases) {
        std::string text =
            event(c.summary, "DTSTART;VALUE=DATE:20311013", "DTEND;VALUE=DATE:20311025", c.extra);
        EXPECT_EQ(isVacationEvent(text), c.vacation) << c.summary << " " << c.extra;
        // A full parse must reach the same verdict as isVacationEvent on the bare event text.
        EXPECT_EQ(parseVacationICal(calendar(text)).vacationEventCount, c.vacation ? 1 : 0) << c.summary;
    }
}

// The Elternsprechtag event is counted but ignored. The summer vacation runs 2032-07-08 to the
// exclusive 2032-08-19.
TEST(IcalParser, MixedCalendarKeepsOnlyVacations) {
    std::string text =
        calendar(event("Elternsprechtag", "DTSTART;VALUE=DATE:20311014", "") +
                 event("Sommerferien", "DTSTART;VALUE=DATE:20320708", "DTEND;VALUE=DATE:20320819"));
    ICalParseResult result = parseVacationICal(text);
    EXPECT_EQ(result.eventCount, 2);
    EXPECT_EQ(result.vacationEventCount, 1);
    EXPECT_EQ(result.ignoredEventCount, 1);
    ASSERT_EQ(result.yearCalendars.size(), 2u); // the summer reaches into August of 2032/2033 too
    EXPECT_EQ(result.yearCalendars[0].year, 2031);
    // 24 July days plus 18 August days give 42, all inside school year 2031, whose window runs to
    // the end of August 2032. The 18 August days also fall in 2032's window, so one day can belong
    // to two year calendars.
    EXPECT_EQ(result.yearCalendars[0].dates.size(), 42u);
    EXPECT_EQ(result.yearCalendars[1].year, 2032);
    EXPECT_EQ(result.yearCalendars[1].dates.size(), 18u);
    // Neither year has all six groups, so no school year is offered and the flat date list stays
    // empty.
    EXPECT_TRUE(result.schoolYears.empty());
    EXPECT_TRUE(result.dates.empty());

    ICalParseResult none = parseVacationICal(calendar(event("Elternsprechtag", "DTSTART:20311014", "")));
    EXPECT_EQ(none.vacationEventCount, 0);
    EXPECT_TRUE(none.yearCalendars.empty());
}

// The six vacations of school year 2031/2032, without the one at the given index.
std::string completeYear2031(int without = -1) {
    // The index order is summer start, autumn, Christmas, winter, Easter and summer end, so
    // without = 1 drops the autumn vacation. The default -1 keeps all six.
    const std::string events[] = {
        event("Sommerferien", "DTSTART;VALUE=DATE:20310703", "DTEND;VALUE=DATE:20310814"),
        event("Herbstferien", "DTSTART;VALUE=DATE:20311013", "DTEND;VALUE=DATE:20311025"),
        event("Weihnachtsferien", "DTSTART;VALUE=DATE:20311222", "DTEND;VALUE=DATE:20320106"),
        event("Halbjahresferien", "DTSTART;VALUE=DATE:20320202", "DTEND;VALUE=DATE:20320204"),
        event("Osterferien", "DTSTART;VALUE=DATE:20320322", "DTEND;VALUE=DATE:20320403"),
        event("Sommerferien", "DTSTART;VALUE=DATE:20320708", "DTEND;VALUE=DATE:20320819"),
    };
    std::string text;
    for (int i = 0; i < 6; ++i) {
        if (i != without) {
            text += events[i];
        }
    }
    return text;
}

TEST(IcalParser, CompleteYearCalendar) {
    // The July 2031 summer vacation also lands in 2030's window, which reaches August 2031. That
    // puts an incomplete 2030 calendar at index 0 ahead of the complete 2031 one.
    ICalParseResult result = parseVacationICal(calendar(completeYear2031()));
    EXPECT_EQ(result.eventCount, 6);
    EXPECT_EQ(result.vacationEventCount, 6);
    ASSERT_FALSE(result.yearCalendars.empty());
    const YearCalendar& year = result.yearCalendars[0];
    EXPECT_EQ(year.year, 2030); // the summer vacation of July 2031 ends school year 2030/2031
    EXPECT_FALSE(year.completeness.complete);
    const YearCalendar& main = result.yearCalendars[1];
    EXPECT_EQ(main.year, 2031);
    EXPECT_TRUE(main.completeness.complete);
    // The summer block starting in July counts with its full length for the summer start.
    ASSERT_EQ(main.blocks.size(), 6u);
    // DTEND 20310814 is exclusive, so the block ends on 2031-08-13. Its 29 July days plus 13
    // August days give 42, although the year's dates only start at 2031-08-01.
    EXPECT_EQ(main.blocks[0], (VacationBlock{"2031-07-03", "2031-08-13", 42}));
    EXPECT_EQ(main.dates.front(), "2031-08-01");
    // The last day is the end of the next summer vacation, since the window reaches into August of
    // the following year.
    EXPECT_EQ(main.dates.back(), "2032-08-18");
    EXPECT_EQ(result.schoolYears, (std::vector<int>{2031}));
    EXPECT_EQ(result.dates, main.dates);

    // toJson writes the completeness into each calendar as complete and missingGroups. 2030 misses
    // five of the six groups, as only its summer end is present.
    Json record = toJson(result);
    EXPECT_EQ(record["yearCalendars"][1]["complete"], true);
    EXPECT_EQ(record["yearCalendars"][1]["blocks"][0]["dayCount"], 42);
    EXPECT_EQ(record["yearCalendars"][0]["missingGroups"].size(), 5u);
    EXPECT_EQ(record["schoolYears"], Json({2031}));
}

// Without the autumn event there are three calendars (2030, 2031, 2032), and 2031 names only
// Herbstferien as missing. With no complete year, schoolYears stays empty.
TEST(IcalParser, YearWithoutAutumnVacationNamesOnlyThatGroup) {
    ICalParseResult result = parseVacationICal(calendar(completeYear2031(1)));
    ASSERT_EQ(result.yearCalendars.size(), 3u);
    EXPECT_EQ(result.yearCalendars[1].completeness.missingGroups, (std::vector<std::string>{"Herbstferien"}));
    EXPECT_TRUE(result.schoolYears.empty());
}

// A line break (CR LF or bare LF) followed by one space or tab is removed. This joins the summary
// into Herbstferien and the DTSTART value into 20311013, and text that ends without a break stays
// as it is.
TEST(IcalParser, FoldedLines) {
    std::string folded =
        "BEGIN:VEVENT\r\nSUMMARY:Herbst\r\n ferien\r\nDTSTART;VALUE=DATE:2031\n\t1013\r\nEND:VEVENT";
    EXPECT_EQ(unfoldICalText(folded),
              "BEGIN:VEVENT\r\nSUMMARY:Herbstferien\r\nDTSTART;VALUE=DATE:20311013\r\nEND:VEVENT");
    ICalParseResult result = parseVacationICal(folded);
    EXPECT_EQ(result.vacationEventCount, 1);
    // An all-day start without an end covers only its own day.
    EXPECT_EQ(coveredDays(result), "2031-10-13..2031-10-13");
    // Only one blank after a break belongs to the fold.
    EXPECT_EQ(unfoldICalText("A\r\n  B\n\tC\r\nD"), "A BC\r\nD");
}

TEST(IcalParser, MalformedInputs) {
    // A truncated event is no event.
    ICalParseResult truncated = parseVacationICal("BEGIN:VEVENT\r\nSUMMARY:Ferien\r\nDTSTART:20311013\r\n");
    EXPECT_EQ(truncated.eventCount, 0);
    // END before BEGIN, then a complete event.
    ICalParseResult order = parseVacationICal("END:VEVENT\r\n" + event("Ferien", "DTSTART:20311013", "") +
                                              "BEGIN:VEVENT\r\nSUMMARY");
    // A stray END before any BEGIN is ignored and the trailing BEGIN without END is dropped, so
    // only the complete event counts.
    EXPECT_EQ(order.eventCount, 1);
    EXPECT_EQ(order.vacationEventCount, 1);
    // Lines without colon and empty input.
    EXPECT_FALSE(calendarLine("\r\nSUMMARY Ferien\r\n", "SUMMARY").has_value());
    EXPECT_EQ(parseVacationICal("").eventCount, 0);
    // A thousand blank lines hold no BEGIN, so no event.
    EXPECT_EQ(parseVacationICal(std::string(1000, '\n')).eventCount, 0);
    // Non-UTF-8 bytes everywhere.
    std::string binary;
    // All 256 byte values go into the summary and into both date values. The event still counts,
    // but it is not a vacation.
    for (int i = 0; i < 256; ++i) {
        binary += static_cast<char>(i);
    }
    ICalParseResult garbage =
        parseVacationICal(calendar(event(binary, "DTSTART:" + binary, "DTEND:" + binary)));
    EXPECT_EQ(garbage.eventCount, 1);
    EXPECT_EQ(garbage.vacationEventCount, 0);
    // A huge folded summary line.
    std::string huge = "BEGIN:VEVENT\r\nSUMMARY:";
    // 100000 folded pieces join into one long summary line. After the last fold one blank of "
    // Ferien" remains, so Ferien stays a word of its own and the event is found.
    for (int i = 0; i < 100000; ++i) {
        huge += "x\r\n ";
    }
    huge += " Ferien\r\nDTSTART:20311013\r\nEND:VEVENT\r\n";
    EXPECT_EQ(parseVacationICal(huge).vacationEventCount, 1);
}

// calendarLine finds a property by its exact name and upper-cases its parameters. It splits at the
// first colon only, so "a:b" keeps its colon, and it trims the value.
TEST(IcalParser, ParameterAndValueOfALine) {
    auto line = calendarLine("\r\nDTEND;value=date;x-a=b: 20311025 \r\n", "DTEND");
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->parameters, (std::vector<std::string>{"VALUE=DATE", "X-A=B"}));
    EXPECT_EQ(line->value, "20311025");
    EXPECT_EQ(calendarLine("SUMMARY:a:b", "SUMMARY")->value, "a:b");
    EXPECT_FALSE(calendarLine("DTSTAMP:20310101", "DTSTART").has_value());
}

TEST(IcalParser, LongEventsStayCheap) {
    // Events over centuries are limited to the accepted range; every school year
    // from 2026 to 2040 gets all its days.
    std::string events;
    // 2000 events, each spanning 1000-01-01 to 9999-12-31, are clipped before they are expanded.
    // Their overlapping days merge, so each accepted day appears once.
    for (int i = 0; i < 2000; ++i) {
        events += event("Ferien", "DTSTART;VALUE=DATE:10000101", "DTEND;VALUE=DATE:99991231");
    }
    ICalParseResult result = parseVacationICal(calendar(events));
    EXPECT_EQ(result.vacationEventCount, 2000);
    ASSERT_EQ(result.yearCalendars.size(), 15u);
    // 2026-08-01 to 2027-08-31 is 365 + 31 = 396 days.
    EXPECT_EQ(result.yearCalendars[0].dates.size(), 396u);
    EXPECT_EQ(result.schoolYears.size(), 15u);
    // Fifteen years of 365 days plus four leap days, from 2026-08-01 to 2041-08-01, give 5479. The
    // 31 August days of 2041 make 5510, each counted once although the year windows overlap.
    EXPECT_EQ(result.dates.size(), 5510u); // 2026-08-01 .. 2041-08-31
}

} // namespace
} // namespace taktwerk

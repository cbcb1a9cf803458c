/*
 * Copies a list of schedule periods into another school year and proposes the start date of a
 * following period. copySchedulePeriodsToYear first finds the earliest school year among all
 * validFrom and validTo texts. It then rebuilds each period and child with fresh ids from newId,
 * shifting dates by the same number of years so the periods keep their spacing. A non-array or
 * empty list yields blankPeriods instead. nextDateAfterPeriods only reads the periods and compares
 * ISO texts as plain strings.
 */
#include "calculations/scheduleCopy.h"

#include "calculations/dates.h"
#include "calculations/recordAccess.h"
#include "calculations/schedule.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace taktwerk {

namespace {

// Year and month of a text of the form NNNN-NN-NN (the shape only; the day need
// not exist).
struct DateShape {
    int year;
    int month;
    int day;
};

// Only the shape is checked here, not the ranges of month or day. Example: "2024-02-29" gives
// {2024, 2, 29}.
std::optional<DateShape> dateShapeOf(const Json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    const std::string& text = value.get_ref<const std::string&>();
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
    }
    return DateShape{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)),
                     std::stoi(text.substr(8, 2))};
}

// The school year start of a shaped date: its year for months from August on.
int schoolYearOfShape(const DateShape& shape) {
    // Example: 2024-03-15 belongs to the school year starting 2023, and 2023-09-01 also to 2023.
    return shape.month >= 8 ? shape.year : shape.year - 1;
}

// The date moved into the target school year; other values stay as they are ("" when
// absent). The day is held to the last day of the month in the new year.
Json shiftDate(const Json& value, int sourceYear, int targetYear) {
    auto shape = dateShapeOf(value);
    if (!shape) {
        return value.is_null() ? Json("") : value;
    }
    // The offset from the earliest source school year is kept, so periods in consecutive source
    // years stay consecutive. Example: with source 2023 and target 2025, 2024-02-29 gives year
    // 2026, lastDay 28 and the text 2026-02-28.
    int year = targetYear + (shape->year - sourceYear);
    int lastDay = daysInMonth(year, shape->month);
    // A date that cannot be written with a four-digit year, or whose month gives no day count, is
    // returned unchanged rather than dropped.
    if (lastDay == 0 || year < 0 || year > 9999) {
        return value;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, shape->month, std::min(shape->day, lastDay));
    return text;
}

Json weekTemplateOf(const Json& record, std::string_view key) {
    const Json& weekTemplate = memberOf(record, key);
    // A missing or non-object template becomes an empty object, so every copied child carries both
    // week templates as objects.
    return weekTemplate.is_object() ? weekTemplate : Json::object();
}

// One blank period covering the target school year (the form of a fresh timetable).
Json blankPeriods(int targetStartYear, const IdGenerator& newId) {
    Json child = Json::object();
    // newId is drawn twice in all: first for the child, then for the period.
    child["id"] = newId();
    child["name"] = "Kind 1";
    child["preLeadMinutes"] = 0;
    child["postLeadMinutes"] = 0;
    child["evenWeek"] = Json::object();
    child["oddWeek"] = Json::object();
    Json period = Json::object();
    period["id"] = newId();
    period["label"] = "Stundenplan 1";
    // The blank period runs from 1 August of the target year to 31 August of the next, for example
    // 2025-08-01 to 2026-08-31.
    period["validFrom"] = std::to_string(targetStartYear) + "-08-01";
    period["validTo"] = std::to_string(targetStartYear + 1) + "-08-31";
    period["children"] = Json::array({child});
    period["evenWeek"] = Json::object();
    period["oddWeek"] = Json::object();
    return Json::array({period});
}

} // namespace

Json copySchedulePeriodsToYear(const Json& periods, int targetStartYear, const IdGenerator& newId) {
    if (!periods.is_array() || periods.empty()) {
        return blankPeriods(targetStartYear, newId);
    }
    // This is the minimum school year over every period's validFrom and validTo. It stays empty
    // when no date has the NNNN-NN-NN shape, and then the dates are copied without shifting.
    std::optional<int> sourceYear;
    for (const Json& period : periods) {
        for (std::string_view key : {"validFrom", "validTo"}) {
            if (auto shape = dateShapeOf(memberOf(period, key))) {
                int year = schoolYearOfShape(*shape);
                sourceYear = sourceYear ? std::min(*sourceYear, year) : year;
            }
        }
    }
    Json copies = Json::array();
    for (const Json& original : periods) {
        // Starting from the whole original keeps every other member, such as the label, the
        // period-level week templates and lead or lag, in the copy. A non-object entry becomes an
        // empty period.
        Json period = original.is_object() ? original : Json::object();
        period["id"] = newId();
        for (std::string_view key : {"validFrom", "validTo"}) {
            const Json& value = memberOf(original, key);
            // Without a source year, a null date becomes "" here, as it does in shiftDate.
            period[std::string(key)] = sourceYear ? shiftDate(value, *sourceYear, targetStartYear)
                                                  : (value.is_null() ? Json("") : value);
        }
        Json children = memberOf(original, "children");
        // A period without children gets one child "Kind 1" built from the period's own week
        // templates. The loop below then gives it an id and normalised lead and lag like any other
        // child.
        if (!children.is_array() || children.empty()) {
            Json child = Json::object();
            child["name"] = "Kind 1";
            child["evenWeek"] = weekTemplateOf(original, "evenWeek");
            child["oddWeek"] = weekTemplateOf(original, "oddWeek");
            children = Json::array({child});
        }
        Json copiedChildren = Json::array();
        for (const Json& originalChild : children) {
            Json child = originalChild.is_object() ? originalChild : Json::object();
            child["id"] = newId();
            for (std::string_view key : {"preLeadMinutes", "postLeadMinutes"}) {
                const Json& own = memberOf(originalChild, key);
                // The child's own value wins. Only when it is null does the period's value apply,
                // and either value is normalised by normalizeLeadLagMinutes.
                child[std::string(key)] =
                    normalizeLeadLagMinutes(own.is_null() ? memberOf(original, key) : own);
            }
            child["evenWeek"] = weekTemplateOf(originalChild, "evenWeek");
            child["oddWeek"] = weekTemplateOf(originalChild, "oddWeek");
            copiedChildren.push_back(std::move(child));
        }
        period["children"] = std::move(copiedChildren);
        copies.push_back(std::move(period));
    }
    return copies;
}

std::string nextDateAfterPeriods(const Json& periods, std::string_view fallbackStart,
                                 std::string_view latestAllowed) {
    // anyDated separates a list with no dates at all, which gets fallbackStart, from a list whose
    // dates leave no room.
    bool anyDated = false;
    std::string latestEnd;
    if (periods.is_array()) {
        for (const Json& period : periods) {
            std::string_view from = textMember(period, "validFrom");
            std::string_view to = textMember(period, "validTo");
            if (from.empty() && to.empty()) {
                continue;
            }
            anyDated = true;
            if (!from.empty() && to.empty()) {
                return ""; // an open period leaves no room after it
            }
            // Plain text comparison orders ISO dates correctly, so latestEnd ends up as the latest
            // validTo among all periods.
            if (to > latestEnd) {
                latestEnd = std::string(to);
            }
        }
    }
    if (!anyDated) {
        return std::string(fallbackStart);
    }
    if (latestEnd.empty()) {
        return "";
    }
    // Example: with latestAllowed 2026-08-31, a latest end of 2026-08-31 gives "", while
    // 2026-07-31 gives the candidate 2026-08-01.
    if (!latestAllowed.empty() && latestEnd >= latestAllowed) {
        return "";
    }
    std::string candidate = addDays(latestEnd, 1);
    // An empty result from addDays is passed on as no proposal.
    if (candidate.empty()) {
        return "";
    }
    if (!latestAllowed.empty() && candidate > latestAllowed) {
        return "";
    }
    return candidate;
}

} // namespace taktwerk

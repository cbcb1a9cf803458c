/*
 * Checks one period of a list against its own dates and then against the other periods, comparing
 * ISO dates as text and treating an open end as "9999-12-31". It returns the first hint found, or
 * an empty text when the dates fit or there is no start yet.
 */
#include "app/periods/periodDateNotice.h"

#include "calculations/recordAccess.h"
#include "calculations/textTrim.h"

#include <string_view>

namespace taktwerk {

namespace {

// The last day of a period; an open end runs past every date.
std::string_view endOf(const Json& period) {
    std::string_view end = textMember(period, "validTo");
    return end.empty() ? std::string_view("9999-12-31") : end;
}

// ISO dates compare as text.
bool overlaps(const Json& first, const Json& second) {
    // The ranges include both ends, so two periods sharing a single day overlap, e.g. one ending
    // 2026-12-31 and another starting 2026-12-31.
    return textMember(first, "validFrom") <= endOf(second) && textMember(second, "validFrom") <= endOf(first);
}

} // namespace

std::string periodDateNotice(const Json& periods, std::size_t index) {
    // A value that is not an array, or an index past its end, gives no hint.
    if (!periods.is_array() || index >= periods.size()) {
        return "";
    }
    const Json& period = periods[index];
    std::string_view start = textMember(period, "validFrom");
    if (start.empty()) {
        return "";
    }
    // validFrom "2026-09-01" with validTo "2026-08-31" gives the reversed-dates hint, and the
    // overlap check is not reached.
    if (endOf(period) < start) {
        return "Hinweis: „gültig bis“ liegt vor „gültig von“; Zeitraum bitte prüfen.";
    }
    // Other periods without a start or with reversed dates are skipped; only the first overlapping
    // period in list order is named.
    for (std::size_t other = 0; other < periods.size(); ++other) {
        if (other == index || textMember(periods[other], "validFrom").empty() ||
            endOf(periods[other]) < textMember(periods[other], "validFrom") ||
            !overlaps(period, periods[other])) {
            continue;
        }
        std::string label(trimWhiteSpace(textMember(periods[other], "label")));
        return "Hinweis: Der Zeitraum überschneidet sich mit " +
               (label.empty() ? std::string("einem anderen Zeitraum") : "„" + label + "“") +
               "; Zeitraum bitte prüfen.";
    }
    return "";
}

} // namespace taktwerk

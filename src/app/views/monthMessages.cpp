/*
 * Renders the month view's message area and turns UTC closing timestamps into local date and time
 * text. renderMonthMessages writes, in order, the closing or chain-lock note, then the version
 * notice of a closed snapshot, then each ordinary warning as a row. Warnings starting with "BV: "
 * are held back and written last inside one collapsible details group. Their shown text loses the
 * prefix, while severity, acknowledgement key and the expected-leave check still read the full
 * text. localDateTimeText reads the timestamp fields itself, gets epoch seconds from utcSeconds
 * and converts them with the platform's local-time function.
 */
#include "app/views/monthMessages.h"

#include "app/htmlBuilder.h"
#include "app/month/warningTexts.h"
#include "calculations/calculationVersion.h"
#include "calculations/platform/localTime.h"
#include "calculations/rules/warningSeverity.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace taktwerk {

namespace {

// Warnings starting with this prefix go into the works-agreement group, and its length is what
// gets cut from their shown text.
constexpr std::string_view BV_PREFIX = "BV: ";
// When this phrase appears anywhere in the full warning text, the row gets an "eintragen" button.
constexpr std::string_view EXPECTED_LEAVE = "nach Betriebsvereinbarung erwartet";

// `shown` is the displayed text and `full` the complete warning. Severity, notice status, the
// expected-leave check and the acknowledgement key all read `full`, so a stripped BV hint is
// treated like its original. The "zum Tag" date, however, is searched in `shown`.
void warningRow(HtmlBuilder& html, const MonthMessages& messages, std::string_view shown,
                const std::string& full) {
    bool notice = isAcknowledgableWarning(full);
    html.open("div", {{"class", "message severity-" + warningSeverity(full)}});
    html.open("span", {{"class", "message-text"}});
    if (notice) {
        html.element("strong", {}, "Hinweis:").text(" ");
    }
    html.text(compactWarning(shown));
    html.close();
    auto date = firstDateFromWarning(shown);
    bool expectedLeave = full.find(EXPECTED_LEAVE) != std::string::npos;
    // The action span is written only when at least one button applies, so a plain warning has no
    // empty container.
    if (date || expectedLeave || notice) {
        html.open("span", {{"class", "message-actions"}});
        if (date) {
            html.element("button", {{"type", "button"}, {"data-action", "jumpToDate"}, {"data-date", *date}},
                         "zum Tag");
        }
        if (expectedLeave) {
            html.element("button", {{"type", "button"}, {"data-action", "applyBvVacationMonth"}},
                         "eintragen");
        }
        if (notice) {
            html.element(
                "button",
                {{"type", "button"},
                 {"data-action", "acknowledgeWarning"},
                 {"data-key", warningAcknowledgementKey(messages.schoolYearStart, messages.monthKey, full)}},
                "gesehen");
        }
        html.close();
    }
    html.close();
}

// A closed month takes precedence over a chain-locked one, and with neither flag set nothing is
// written. An empty closedAt leaves out the time part, giving "Monat abgeschlossen. …".
void closingNote(HtmlBuilder& html, const MonthMessages& messages) {
    if (messages.closed) {
        std::string text = "Monat abgeschlossen";
        if (!messages.closedAt.empty()) {
            text += " · " + localDateTimeText(messages.closedAt);
        }
        html.element("p", {{"class", "message closing-note"}},
                     text + ". Berechnungswerte und Planungsgrundlagen sind eingefroren.");
    } else if (messages.chainLocked) {
        html.element(
            "p", {{"class", "message closing-note"}},
            "Monat ist vorübergehend schreibgeschützt, weil ein späterer Monat bereits abgeschlossen "
            "ist. Zum Ändern zuerst die späteren Monate rückwärts entsperren.");
    }
}

} // namespace

// Anything that is not a number, including the null of a missing member, gets the
// older-without-version text. A number is compared with CURRENT_CALCULATION_VERSION. An equal
// version returns an empty string, which renderMonthMessages treats as no notice.
std::string closedSnapshotVersionNotice(const Json& calculationVersion) {
    if (!calculationVersion.is_number()) {
        return "Dieser Abschluss wurde mit einer älteren Rechenlogik ohne Versionsangabe gespeichert. Die "
               "eingefrorenen Werte bleiben unverändert.";
    }
    double version = calculationVersion.get<double>();
    if (version < CURRENT_CALCULATION_VERSION) {
        return "Dieser Monatsabschluss wurde mit einer älteren Berechnungslogik erstellt. Die gespeicherten "
               "Abschlusswerte wurden nicht automatisch verändert. Für eine Neuberechnung kann der Monat "
               "bewusst "
               "entsperrt und anschließend erneut abgeschlossen werden.";
    }
    if (version > CURRENT_CALCULATION_VERSION) {
        return "Dieser Abschluss wurde mit einer neueren Rechenlogik gespeichert. Die eingefrorenen Werte "
               "bleiben "
               "unverändert.";
    }
    return "";
}

// Seconds since 1970 of a UTC time of day, with fields out of their range carried
// over as the C library's timegm does (month 13 is January of the next year).
std::time_t utcSeconds(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    int monthsFromJanuary = month - 1;
    // Floor division for negative offsets. Month 0 gives (-1 - 11) / 12 = -1 year and month -1 +
    // 12 + 1 = 12, so December of the year before. Month 13 gives 12 / 12 = 1 year and month 1.
    int yearsCarried = monthsFromJanuary >= 0 ? monthsFromJanuary / 12 : (monthsFromJanuary - 11) / 12;
    int monthInYear = monthsFromJanuary - yearsCarried * 12 + 1; // [1, 12]
    sys_days firstOfMonth{std::chrono::year{year + yearsCarried} / monthInYear / 1};
    // Day, hour, minute and second are added as durations, so day 32 or hour 25 simply run over
    // into the following days.
    sys_seconds moment = firstOfMonth + days{day - 1} + hours{hour} + minutes{minute} + seconds{second};
    return static_cast<std::time_t>(moment.time_since_epoch().count());
}

std::string localDateTimeText(std::string_view timestamp) {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::string text(timestamp);
    // All six fields must be read, or the raw text is returned. Anything after the seconds, such
    // as ".000Z", is ignored. For example, "2026-12-14T12:05:07.000Z" yields 2026, 12, 14, 12, 5,
    // 7.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second) !=
        6) {
        return text;
    }
    std::time_t moment = utcSeconds(year, month, day, hour, minute, second);
    std::tm local{};
    // A result of -1 and a failed local conversion both fall back to the unchanged text.
    if (moment == static_cast<std::time_t>(-1) || !platform::toLocalTime(moment, local)) {
        return text;
    }
    char shown[40];
    // Day, month and year are written without padding and the time with two digits each, e.g.
    // "1.3.2026, 09:05:00".
    std::snprintf(shown, sizeof shown, "%d.%d.%d, %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return shown;
}

std::string renderMonthMessages(const MonthMessages& messages) {
    HtmlBuilder html;
    closingNote(html, messages);
    // The version notice is considered only for a closed month whose snapshot version is present.
    if (messages.closed && messages.snapshotVersion) {
        std::string notice = closedSnapshotVersionNotice(*messages.snapshotVersion);
        if (!notice.empty()) {
            html.element("p", {{"class", "message version-note"}}, notice);
        }
    }
    // These pointers point into messages.warnings, which is not changed during this call, so they
    // stay valid until the group is written.
    std::vector<const std::string*> hints;
    for (const std::string& warning : messages.warnings) {
        if (std::string_view(warning).starts_with(BV_PREFIX)) {
            hints.push_back(&warning);
        } else {
            warningRow(html, messages, warning, warning);
        }
    }
    if (!hints.empty()) {
        html.open("details", {{"class", "bv-group"},
                              {"data-action", "monthBvGroup"},
                              flagAttribute("open", messages.bvGroupOpen)});
        // The summary shows how many hints the collapsed group holds.
        html.element("summary", {}, "Hinweise Betriebsvereinbarung: " + std::to_string(hints.size()));
        for (const std::string* hint : hints) {
            warningRow(html, messages, std::string_view(*hint).substr(BV_PREFIX.size()), *hint);
        }
        html.close();
    }
    return html.str();
}

} // namespace taktwerk

// The two month documents: the month sheet of the active month, with or without
// its day rows, followed by every warning of the month result. The month view hides
// the notices the user has marked as seen; the printed record lists them all, in
// the result's order, so that the paper shows what the figures rest on.
#include "app/htmlBuilder.h"
#include "app/month/warningTexts.h"
#include "app/print/printDocuments.h"
#include "app/views/monthSheet.h"
#include "calculations/recordAccess.h"

namespace taktwerk {

namespace {

std::string warningSection(const Json& monthResult) {
    const Json& warnings = listMember(monthResult, "warnings");
    HtmlBuilder html;
    bool any = false;
    for (const Json& warning : warnings) {
        if (!warning.is_string()) {
            continue;
        }
        if (!any) {
            html.open("section", {{"class", "print-warnings"}});
            any = true;
        }
        html.element("p", {}, compactWarning(warning.get<std::string>()));
    }
    return html.str();
}

std::string monthDocument(const Json& state, const MonthDisplay& month, std::string_view today,
                          MonthSheetDays days) {
    std::string html = "<div class=\"print-doc print-month";
    html += days == MonthSheetDays::Included ? "\">" : " print-month-compact\">";
    html += renderMonthSheet(state, month, today, days);
    html += warningSection(month.result());
    html += "</div>";
    return html;
}

} // namespace

std::string renderMonthExport(const Json& state, const MonthDisplay& month, std::string_view today) {
    return monthDocument(state, month, today, MonthSheetDays::Included);
}

std::string renderMonthCompactExport(const Json& state, const MonthDisplay& month, std::string_view today) {
    return monthDocument(state, month, today, MonthSheetDays::Omitted);
}

} // namespace taktwerk

/*
 * Turns the state record and each month's warning texts into cards for the warnings page. The
 * month groups come either from computing each month through one shared AccountingContext or from
 * the overview's rows. collectStateWarnings then adds the configuration items, prunes stale
 * acknowledgements and splits each month's warnings into open and acknowledged items in their
 * original order.
 */
#include "app/warningCollection.h"

#include "app/month/warningTexts.h"
#include "calculations/accountingContext.h"
#include "calculations/catalogues.h"
#include "calculations/month.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/warningSeverity.h"
#include "calculations/textTrim.h"

#include <string>

namespace taktwerk {

namespace {

constexpr std::string_view BV_PREFIX = "BV: ";

// Describes one kind of dated period that can lack a start date; the two constants below differ in
// the list they read and in the texts and view their cards use.
struct PeriodKind {
    std::string_view listName;
    std::string_view idPrefix;
    std::string_view fallbackLabel;
    std::string_view checkText;
    std::string_view monthLabel;
    std::string_view targetView;
};

constexpr PeriodKind CONTRACT_PERIODS{"contractPeriods",  "config-contract-",
                                      "Vertragszeitraum", "Vertragszeitraum bitte prüfen.",
                                      "Stammdaten",       "settings"};
constexpr PeriodKind SCHEDULE_PERIODS{"schedulePeriods", "config-schedule-",
                                      "Stundenplan",     "Stundenplanzeitraum bitte prüfen.",
                                      "Stundenplan",     "schedule"};

void addPeriodsWithoutStart(const Json& state, const PeriodKind& kind, std::vector<WarningItem>& items) {
    for (const Json& period : listMember(state, kind.listName)) {
        // A start date of only white space counts as missing; any other text counts as set and is
        // not checked for its form.
        if (!trimWhiteSpace(textMember(period, "validFrom")).empty()) {
            continue;
        }
        std::string_view label = trimWhiteSpace(textMember(period, "label"));
        WarningItem item;
        item.id = std::string(kind.idPrefix) + std::string(textMember(period, "id"));
        item.monthLabel = kind.monthLabel;
        // A blank label falls back to the kind's name, e.g. an unlabelled contract period gives
        // "Vertragszeitraum: Gültig-von-Datum fehlt; Vertragszeitraum bitte prüfen."
        item.warning = std::string(label.empty() ? kind.fallbackLabel : label) +
                       ": Gültig-von-Datum fehlt; " + std::string(kind.checkText);
        item.severity = "warning";
        item.compact = item.warning;
        item.targetView = kind.targetView;
        items.push_back(std::move(item));
    }
}

bool sameJson(const Json& left, const Json& right) {
    // Compares compact serialisations, with invalid UTF-8 replaced rather than thrown on.
    return left.dump(-1, ' ', false, Json::error_handler_t::replace) ==
           right.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

std::vector<WarningItem> configurationWarningItems(const Json& state) {
    std::vector<WarningItem> items;
    addPeriodsWithoutStart(state, CONTRACT_PERIODS, items);
    addPeriodsWithoutStart(state, SCHEDULE_PERIODS, items);
    return items;
}

WarningItem monthWarningItem(int startYear, std::string_view monthKey, std::string_view monthLabel,
                             std::string_view warning) {
    WarningItem item;
    item.id = std::string(monthKey) + "-" + std::string(warning);
    item.monthKey = monthKey;
    item.monthLabel = monthLabel;
    item.warning = warning;
    item.date = firstDateFromWarning(warning).value_or("");
    item.severity = warningSeverity(warning);
    item.isBv = warning.starts_with(BV_PREFIX);
    // The compact text drops the "BV: " prefix, while warning and the acknowledgement key keep the
    // full text.
    item.compact = compactWarning(item.isBv ? warning.substr(BV_PREFIX.size()) : warning);
    if (isAcknowledgableWarning(warning)) {
        item.acknowledgementKey = warningAcknowledgementKey(startYear, monthKey, warning);
    }
    return item;
}

std::vector<MonthWarningGroup> monthWarningGroups(const Json& state, std::string_view today) {
    // One context serves every month of MONTH_SEQUENCE, so the entries are indexed and the
    // vacation status is computed only once for all of them.
    AccountingContext context(state);
    std::vector<MonthWarningGroup> groups;
    for (const MonthRow& month : MONTH_SEQUENCE) {
        groups.push_back({std::string(month.key), computeMonthWarnings(context, month.key, today)});
    }
    return groups;
}

std::vector<MonthWarningGroup> monthWarningGroups(const Json& overviewRows) {
    std::vector<MonthWarningGroup> groups;
    for (const Json& row : overviewRows) {
        MonthWarningGroup group{std::string(textMember(row, "key")), {}};
        for (const Json& warning : listMember(row, "warnings")) {
            group.warnings.emplace_back(textOf(warning));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

StateWarnings collectStateWarnings(const Json& state, const std::vector<MonthWarningGroup>& groups) {
    StateWarnings result;
    result.items = configurationWarningItems(state);
    int startYear = schoolYearStartOf(state);

    const Json& stored = memberOf(state, "warningAcknowledgements");
    // A missing or non-object store is treated as holding no acknowledgements.
    Json acknowledgements = stored.is_object() ? stored : Json::object();
    Json pruned = pruneWarningAcknowledgements(acknowledgements, startYear, groups);
    if (!sameJson(pruned, acknowledgements)) {
        result.prunedAcknowledgements = pruned;
    }

    for (const MonthWarningGroup& group : groups) {
        int index = monthIndex(group.monthKey);
        // Groups whose month key monthIndex does not know are dropped.
        if (index < 0) {
            continue;
        }
        const MonthRow& month = MONTH_SEQUENCE[static_cast<std::size_t>(index)];
        // The year is the school year's start plus the month's yearOffset, e.g. start 2026 with
        // offset 1 gives 2027.
        std::string label = std::string(month.label) + " " + std::to_string(startYear + month.yearOffset);
        std::vector<std::string> open =
            filterAcknowledgedWarnings(startYear, month.key, group.warnings, pruned);
        // The open warnings are the month's warnings with the acknowledged ones taken out, order kept.
        std::size_t nextOpen = 0;
        for (const std::string& warning : group.warnings) {
            // Walks both lists once, e.g. warnings [A, B, C] with open [A, C]: A matches, B does
            // not match C and becomes acknowledged, and C matches. Of two equal texts, the earlier
            // one is taken as open first.
            bool isOpen = nextOpen < open.size() && open[nextOpen] == warning;
            nextOpen += isOpen ? 1 : 0;
            (isOpen ? result.items : result.acknowledgedItems)
                .push_back(monthWarningItem(startYear, month.key, label, warning));
        }
    }
    return result;
}

} // namespace taktwerk

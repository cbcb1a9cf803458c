/*
 * Checks a school year's leave against a works-agreement rule that expects leave on the first
 * workdays of four school-vacation blocks: five days each for autumn, Christmas and Easter, and
 * the rest of the entitlement in summer. Leave entries are filtered to the school-year window and
 * reduced to usage sets, where a sick day cancels leave on the same date. The rule plan then
 * picks, for each rule, the vacation block that starts in its window and takes that block's first
 * workdays up to the remaining entitlement. buildVacationRuleStatus compares these expected dates
 * with regular leave and derives missing, displaced and overbooked dates and a status; results are
 * kept in a small memo list guarded by a mutex. computeDefaultVacationDates reuses the plan
 * without excluding sick days, and applyMissingBvVacationEntries adds "Urlaub" entries on missing
 * dates of open months.
 */
#include "calculations/rules/vacationRules.h"

#include "calculations/accountingWindow.h"
#include "calculations/assignmentCategories.h"
#include "calculations/contracts.h"
#include "calculations/dates.h"
#include "calculations/entries.h"
#include "calculations/jsonNumber.h"
#include "calculations/monthCounters.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/schoolYearMonths.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

namespace taktwerk {

namespace {

using DateList = std::vector<std::string>;
using DateBlock = std::vector<std::string>;

// One works-agreement rule: the vacation block whose first date lies between windowStart and
// windowEnd (each in start year plus its offset) owes leave on its first workdays.
struct RuleDefinition {
    std::string_view kind;
    std::string_view label;
    int fixedDays;                // 0 for the rest of the entitlement
    std::string_view windowStart; // "MM-DD" with the year offset below
    int startOffset;
    std::string_view windowEnd;
    int endOffset;
};

// The rules are applied in this order, and each takes from what the earlier ones left of the
// entitlement; for start year Y the Christmas window runs from Y-12-01 to (Y+1)-01-15 and the
// summer window from (Y+1)-06-15 to (Y+1)-08-31.
constexpr std::array<RuleDefinition, 4> RULES{{
    {"autumn", "Herbstferien", 5, "09-01", 0, "11-30", 0},
    {"christmas", "Weihnachtsferien", 5, "12-01", 0, "01-15", 1},
    {"easter", "Osterferien", 5, "03-01", 1, "04-30", 1},
    {"summer", "Sommerferien", 0, "06-15", 1, "08-31", 1},
}};

// Yields "YYYY-MM-DD"; such strings compare as text in date order, which the window tests rely on.
std::string dateIn(int year, std::string_view monthDay) {
    return std::to_string(year) + "-" + std::string(monthDay);
}

struct LeaveUsage {
    std::set<std::string> sickDays;
    DateList regular;  // counted "Urlaub" dates, ascending
    DateList flexible; // counted "Urlaub flexibel" dates, ascending
    // Flexible dates without a regular entry on the same date; these are taken off the entitlement
    // before the rules are planned.
    DateList flexibleConsumed;
    // Flexible dates that are no vacation day of the plan.
    DateList flexibleOutsideVacations;
    // The union of regular and flexible dates, ascending, with each date once.
    DateList used;
};

// The school year's entries of the kinds the rule reads (leave, sickness,
// regeneration, special leave): those with a valid date inside the school-year
// window, as the sorting into months keeps them. Their order plays no part, since the
// rule only forms sets of dates.
EntryRefs leaveEntriesOfSchoolYear(const Json& state) {
    EntryRefs leave;
    const Json& entries = memberOf(state, "entries");
    if (!entries.is_object()) {
        return leave;
    }
    // The filter keeps full-day absences of the worker with a valid ISO date inside the window;
    // every month list is scanned, whatever its key.
    const VacationRuleEntryFilter filter(state);
    for (const auto& [key, monthList] : entries.items()) {
        for (const Json* entry : entryRefs(monthList)) {
            if (filter.accepts(textMember(*entry, "date"), textMember(*entry, "assignment"))) {
                leave.push_back(entry);
            }
        }
    }
    return leave;
}

LeaveUsage effectiveVacationUsage(DayPlanCache& plan, const EntryRefs& entries) {
    const Json& state = plan.state();
    LeaveUsage usage;
    for (const Json* entry : entries) {
        // Sick days are collected in a separate first pass, so a "Krank" entry cancels leave on
        // its date whichever of the two entries comes first.
        if (textMember(*entry, "assignment") == "Krank") {
            usage.sickDays.emplace(textMember(*entry, "date"));
        }
    }
    std::set<std::string> regular;
    std::set<std::string> flexible;
    for (const Json* entry : entries) {
        std::string_view assignment = textMember(*entry, "assignment");
        if (assignment != "Urlaub" && assignment != "Urlaub flexibel") {
            continue;
        }
        std::string date(textMember(*entry, "date"));
        // A leave date counts only when it is not a sick day, lies inside the school year and is
        // an accounting date of the plan; duplicate dates collapse in the sets.
        if (usage.sickDays.contains(date) || !isWithinSchoolYear(state, date) ||
            !plan.isAccountingDate(date)) {
            continue;
        }
        (assignment == "Urlaub" ? regular : flexible).insert(date);
    }
    usage.regular.assign(regular.begin(), regular.end());
    usage.flexible.assign(flexible.begin(), flexible.end());
    // Example: flexible {A, B}, regular {B}, and A is no vacation day: flexibleConsumed is [A] and
    // flexibleOutsideVacations holds A.
    for (const std::string& date : usage.flexible) {
        if (!regular.contains(date)) {
            usage.flexibleConsumed.push_back(date);
        }
        if (!plan.isVacationDay(date)) {
            usage.flexibleOutsideVacations.push_back(date);
        }
    }
    std::set<std::string> used(regular);
    used.insert(flexible.begin(), flexible.end());
    usage.used.assign(used.begin(), used.end());
    return usage;
}

// The block's first `count` dates that are regular workdays of the school year,
// not before the first contract start, no holidays and not excluded.
DateList firstVacationWorkdays(DayPlanCache& plan, const DateBlock& block, double count,
                               const std::set<std::string>& excluded) {
    const Json& state = plan.state();
    DateList days;
    // Zero, negative and NaN counts all give an empty list, since !(count > 0) also holds for NaN.
    if (!(count > 0)) {
        return days;
    }
    // Fractional counts round down: 2.5 remaining days yield two dates.
    const auto wanted = static_cast<std::size_t>(std::floor(count));
    // Walks the block in its given order and stops once enough dates are found, so later block
    // dates are never examined.
    for (const std::string& date : block) {
        if (days.size() >= wanted) {
            break;
        }
        if (isWithinSchoolYear(state, date) && !isBeforeFirstContractStart(state, date) &&
            isRegularWorkday(state, date) && !plan.isHoliday(date) && !excluded.contains(date)) {
            days.push_back(date);
        }
    }
    return days;
}

const DateBlock* vacationGroupForRule(DayPlanCache& plan, const std::vector<DateBlock>& blocks,
                                      const RuleDefinition& rule) {
    const int year = schoolYearStartOf(plan.state());
    const std::string windowStart = dateIn(year + rule.startOffset, rule.windowStart);
    const std::string windowEnd = dateIn(year + rule.endOffset, rule.windowEnd);
    struct Candidate {
        const DateBlock* block;
        std::size_t workdays;
    };
    std::vector<Candidate> candidates;
    for (const DateBlock& block : blocks) {
        // Only the block's first date has to lie in the window; the block may run past the window
        // end.
        if (!block.empty() && block.front() >= windowStart && block.front() <= windowEnd) {
            // With 99 and no exclusions this counts the block's usable workdays, capped at 99, for
            // the ranking only.
            candidates.push_back({&block, firstVacationWorkdays(plan, block, 99, {}).size()});
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    // Ranking is by most workdays, then most dates, then earliest start; for example, of two
    // blocks with 5 workdays each, 9 and 16 dates long, the 16-date block wins.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& left, const Candidate& right) {
        if (left.workdays != right.workdays) {
            return left.workdays > right.workdays;
        }
        if (left.block->size() != right.block->size()) {
            return left.block->size() > right.block->size();
        }
        return left.block->front() < right.block->front();
    });
    return candidates.front().block;
}

std::vector<DateBlock> schoolYearVacationBlocks(const Json& state) {
    std::vector<DateBlock> blocks;
    // A block is kept whole when any of its dates lies in the school year, including dates outside
    // it.
    for (DateBlock& block : groupContiguousDates(listMember(state, "vacations"))) {
        bool inside = std::any_of(block.begin(), block.end(),
                                  [&](const std::string& date) { return isWithinSchoolYear(state, date); });
        if (inside) {
            blocks.push_back(std::move(block));
        }
    }
    return blocks;
}

double entitlementOf(const Json& state) {
    return nonNegativeNumber(memberOf(memberOf(state, "profile"), "vacationDays"));
}

struct RulePlan {
    std::optional<DateBlock> block; // the rule's vacation block, if any
    DateList expected;
};

// Expected dates per rule, in rule order. Without `excludeSickDays` the planning
// stops as soon as nothing remains (default vacation dates).
std::vector<RulePlan> expectedByRule(DayPlanCache& plan, const LeaveUsage& usage, bool excludeSickDays) {
    const std::vector<DateBlock> blocks = schoolYearVacationBlocks(plan.state());
    const std::set<std::string> noDates;
    const std::set<std::string>& excluded = excludeSickDays ? usage.sickDays : noDates;
    // Flexible-only leave is deducted first, and the result is never below 0; for example,
    // entitlement 12 with two such dates leaves 10.
    double remaining =
        std::max(0.0, entitlementOf(plan.state()) - static_cast<double>(usage.flexibleConsumed.size()));
    std::vector<RulePlan> result;
    for (const RuleDefinition& rule : RULES) {
        RulePlan rulePlan;
        if (const DateBlock* block = vacationGroupForRule(plan, blocks, rule)) {
            rulePlan.block = *block;
            // A rule without a block expects nothing; its days stay for the following rules.
            bool stop = !excludeSickDays && rule.fixedDays > 0 && remaining <= 0;
            if (!stop) {
                // Summer (fixedDays 0) takes all that remains. With 10 remaining: autumn 5,
                // Christmas 5, then Easter and summer get min(5, 0) = 0 and 0.
                double count = rule.fixedDays > 0 ? std::min<double>(rule.fixedDays, remaining) : remaining;
                rulePlan.expected = firstVacationWorkdays(plan, *block, count, excluded);
                // The remainder drops by the dates actually found, not by the rule's count, so a
                // block with only 3 usable workdays leaves 2 more for the following rules.
                remaining -= static_cast<double>(rulePlan.expected.size());
            }
        }
        result.push_back(std::move(rulePlan));
    }
    return result;
}

Json dateListJson(const DateList& dates) {
    Json list = Json::array();
    for (const std::string& date : dates) {
        list.push_back(date);
    }
    return list;
}

// The last few statuses of shared computations, oldest first, keyed by the state's
// memo key and the dates and kinds of its leave entries.
constexpr std::size_t STATUS_MEMO_COUNT = 4;
// Guards g_statusMemo.
std::mutex g_statusMutex;
// Entries stay in insertion order, and a hit does not move its entry, so the earliest inserted one
// is dropped first.
std::vector<std::pair<std::string, VacationRuleStatus>> g_statusMemo;

} // namespace

Json bvRuleSource() {
    Json source = Json::object();
    source["label"] = BV_RULE_LABEL;
    source["rule"] = BV_RULE_TEXT;
    return source;
}

namespace {

VacationRuleStatus buildVacationRuleStatus(DayPlanCache& plan, const EntryRefs& entries) {
    const Json& state = plan.state();
    const LeaveUsage usage = effectiveVacationUsage(plan, entries);
    const std::set<std::string> regular(usage.regular.begin(), usage.regular.end());

    VacationRuleStatus status;
    status.entitlement = entitlementOf(state);
    const std::vector<RulePlan> plans = expectedByRule(plan, usage, true);
    std::set<std::string> allExpected;
    for (std::size_t i = 0; i < RULES.size(); ++i) {
        const std::optional<DateBlock>& block = plans[i].block;
        const DateList& dates = plans[i].expected;
        VacationRuleResult rule;
        rule.kind = RULES[i].kind;
        rule.label = RULES[i].label;
        rule.expectedDates = dates;
        if (block) {
            // Actual dates are the regular leave dates anywhere in the rule's block, not only the
            // expected ones.
            for (const std::string& date : *block) {
                if (regular.contains(date)) {
                    rule.actualDates.push_back(date);
                }
            }
        }
        // The block's order is not relied on; sort and unique make the list ascending and
        // distinct.
        std::sort(rule.actualDates.begin(), rule.actualDates.end());
        rule.actualDates.erase(std::unique(rule.actualDates.begin(), rule.actualDates.end()),
                               rule.actualDates.end());
        // Flexible leave never satisfies an expected date.
        for (const std::string& date : dates) {
            if (!regular.contains(date)) {
                rule.missingDates.push_back(date);
            }
        }
        // Displaced dates are reported only when something is missing: regular leave in the block
        // on dates other than the expected ones.
        if (!rule.missingDates.empty()) {
            const std::set<std::string> expectedSet(dates.begin(), dates.end());
            for (const std::string& date : rule.actualDates) {
                if (!expectedSet.contains(date)) {
                    rule.displacedDates.push_back(date);
                }
            }
        }
        // A rule with nothing expected or nothing missing is "ok"; otherwise it is "missing" when
        // the block holds no regular leave at all, and "abweichend" otherwise.
        if (rule.expectedDates.empty() || rule.missingDates.empty()) {
            rule.status = "ok";
        } else {
            rule.status = rule.actualDates.empty() ? "missing" : "abweichend";
        }
        allExpected.insert(dates.begin(), dates.end());
        // The overall missing list is these lists concatenated in rule order, whereas
        // expectedDates below is a sorted union.
        status.missingDates.insert(status.missingDates.end(), rule.missingDates.begin(),
                                   rule.missingDates.end());
        status.rules.push_back(std::move(rule));
    }
    status.expectedDates.assign(allExpected.begin(), allExpected.end());
    status.actualPlannedDates = usage.regular;
    status.flexibleDates = usage.flexible;
    status.flexibleOutsideVacationDates = usage.flexibleOutsideVacations;
    status.usedVacationDates = usage.used;
    // Example: entitlement 10.5 and 12 used dates give overbookedTotal 1.5, and overbookedDates
    // holds the dates at positions 10 and 11, the two latest.
    status.overbookedTotal = std::max(0.0, static_cast<double>(usage.used.size()) - status.entitlement);
    if (status.overbookedTotal > 0) {
        // The latest used dates, from position floor(E) on.
        auto first = static_cast<std::size_t>(std::floor(status.entitlement));
        for (std::size_t i = first; i < usage.used.size(); ++i) {
            status.overbookedDates.push_back(usage.used[i]);
        }
    }
    AbsenceDays counters = countAbsenceDays(plan, entries);
    status.regenerationTotal = counters.regeneration;
    status.specialLeaveTotal = counters.sonderurlaub;
    // Overbooking outranks missing dates; otherwise the same scheme as for each rule applies,
    // judged on all regular leave of the school year.
    if (status.overbookedTotal > 0) {
        status.status = "abweichend";
    } else if (status.missingDates.empty()) {
        status.status = "ok";
    } else if (status.actualPlannedDates.empty()) {
        status.status = "missing";
    } else {
        status.status = "abweichend";
    }
    return status;
}

} // namespace

// The bounds are ISO strings, so accepts compares them as text; they run from August 1 of the
// start year to August 31 of the next.
VacationRuleEntryFilter::VacationRuleEntryFilter(const Json& state) {
    const int startYear = schoolYearStartOf(state);
    m_first = std::to_string(startYear) + "-08-01";
    m_last = std::to_string(startYear + 1) + "-08-31";
}

bool VacationRuleEntryFilter::accepts(std::string_view date, std::string_view assignment) const {
    // The window test of isWithinSchoolYear with the bounds formed once.
    return isWorkerFullDayAbsence(assignment) && isValidIsoDate(date) && date >= m_first && date <= m_last;
}

VacationRuleStatus computeVacationRuleStatus(DayPlanCache& plan) {
    return computeVacationRuleStatus(plan, leaveEntriesOfSchoolYear(plan.state()));
}

VacationRuleStatus computeVacationRuleStatus(DayPlanCache& plan, const EntryRefs& entries) {
    // With an empty memo key the status is built on every call and nothing is stored.
    if (plan.memoKey().empty()) {
        return buildVacationRuleStatus(plan, entries);
    }
    // The status reads nothing of the entries but the dates and kinds of these.
    std::string key = plan.memoKey();
    key += '#';
    // Entries enter the key in their given order, so the same entries in another order form a
    // different key and lead to a fresh build.
    for (const Json* entry : entries) {
        key += textMember(*entry, "date");
        key += '|';
        key += textMember(*entry, "assignment");
        key += ';';
    }
    {
        // The lock is held only for the lookup and for the store; the build in between runs
        // unlocked, so concurrent callers may build the same status.
        std::lock_guard lock(g_statusMutex);
        for (const auto& [storedKey, status] : g_statusMemo) {
            if (storedKey == key) {
                return status;
            }
        }
    }
    VacationRuleStatus status = buildVacationRuleStatus(plan, entries);
    std::lock_guard lock(g_statusMutex);
    // Once four statuses are stored, the oldest is erased before the new one is appended.
    if (g_statusMemo.size() >= STATUS_MEMO_COUNT) {
        g_statusMemo.erase(g_statusMemo.begin());
    }
    g_statusMemo.emplace_back(std::move(key), status);
    return status;
}

VacationRuleStatus computeVacationRuleStatus(const Json& state) {
    DayPlanCache plan(state, PlanMemo::Shared);
    return computeVacationRuleStatus(plan);
}

Json toJson(const VacationRuleStatus& status) {
    Json rules = Json::array();
    for (const VacationRuleResult& rule : status.rules) {
        Json record = Json::object();
        record["kind"] = rule.kind;
        record["label"] = rule.label;
        record["status"] = rule.status;
        record["expectedDates"] = dateListJson(rule.expectedDates);
        record["actualDates"] = dateListJson(rule.actualDates);
        record["missingDates"] = dateListJson(rule.missingDates);
        record["displacedDates"] = dateListJson(rule.displacedDates);
        rules.push_back(std::move(record));
    }
    Json record = Json::object();
    record["source"] = bvRuleSource();
    record["rules"] = std::move(rules);
    record["expectedDates"] = dateListJson(status.expectedDates);
    record["actualPlannedDates"] = dateListJson(status.actualPlannedDates);
    record["missingDates"] = dateListJson(status.missingDates);
    // Totals are the sizes of the lists; overbookedTotal keeps its fraction through jsonNumber.
    record["expectedTotal"] = status.expectedDates.size();
    record["actualTotal"] = status.actualPlannedDates.size();
    record["missingTotal"] = status.missingDates.size();
    record["flexibleDates"] = dateListJson(status.flexibleDates);
    record["flexibleTotal"] = status.flexibleDates.size();
    record["flexibleOutsideVacationDates"] = dateListJson(status.flexibleOutsideVacationDates);
    record["flexibleOutsideVacationTotal"] = status.flexibleOutsideVacationDates.size();
    record["usedVacationDates"] = dateListJson(status.usedVacationDates);
    record["usedTotal"] = status.usedVacationDates.size();
    record["overbookedTotal"] = jsonNumber(status.overbookedTotal);
    record["overbookedDates"] = dateListJson(status.overbookedDates);
    record["regenerationTotal"] = status.regenerationTotal;
    record["specialLeaveTotal"] = status.specialLeaveTotal;
    record["status"] = status.status;
    return record;
}

std::vector<std::string> computeDefaultVacationDates(const Json& state) {
    DayPlanCache plan(state, PlanMemo::Shared);
    const LeaveUsage usage = effectiveVacationUsage(plan, leaveEntriesOfSchoolYear(state));
    std::set<std::string> dates;
    // Here sick days are not excluded and planning stops once the entitlement is used up; the
    // rules' dates are merged into one ascending, distinct list.
    for (const RulePlan& rulePlan : expectedByRule(plan, usage, false)) {
        dates.insert(rulePlan.expected.begin(), rulePlan.expected.end());
    }
    return {dates.begin(), dates.end()};
}

MissingVacationEntries applyMissingBvVacationEntries(const Json& state, const IdGenerator& newId) {
    MissingVacationEntries result;
    // A non-object state starts from an empty object; the given state itself is only read.
    result.state = state.is_object() ? state : Json::object();
    // Entries are filed by month first, so the status and the insertions below see the same month
    // lists.
    result.state["entries"] = normalizeEntriesForSchoolYear(result.state);
    // The status is computed once, before any insertion, so added entries do not change the list
    // of missing dates during the loop.
    const VacationRuleStatus status = computeVacationRuleStatus(result.state);

    // Any entry on a date, whatever its kind, keeps a leave entry off that date.
    std::set<std::string> occupied;
    for (const auto& [key, list] : result.state["entries"].items()) {
        for (const Json& entry : list) {
            occupied.emplace(textMember(entry, "date"));
        }
    }
    const Json& settings = memberOf(result.state, "monthSettings");
    for (const std::string& date : status.missingDates) {
        if (occupied.contains(date)) {
            continue;
        }
        // Dates that map to no month key of the state are skipped.
        std::optional<std::string> key = monthKeyForEntryDate(result.state, date);
        if (!key) {
            continue;
        }
        const Json& closed = memberOf(memberOf(settings, *key), "closed");
        if (closed.is_boolean() && closed.get<bool>()) {
            continue;
        }
        Json entry = Json::object();
        entry["id"] = newId ? newId() : std::string();
        entry["date"] = date;
        entry["from"] = "";
        entry["to"] = "";
        entry["pauseMinutes"] = "";
        entry["activity"] = "";
        entry["assignment"] = "Urlaub";
        entry["note"] = "Urlaub laut Betriebsvereinbarung, Ferienbeginn";
        Json& list = result.state["entries"][*key];
        if (!list.is_array()) {
            list = Json::array();
        }
        list.push_back(std::move(entry));
        // The month list is re-sorted after each insertion; the stable sort keeps the existing
        // order of entries that share a date.
        std::vector<Json> sorted(list.begin(), list.end());
        std::stable_sort(sorted.begin(), sorted.end(), [](const Json& left, const Json& right) {
            return textMember(left, "date") < textMember(right, "date");
        });
        list = Json(sorted);
        // Marking the date makes any later occurrence of it in missingDates get skipped.
        occupied.insert(date);
        ++result.created;
        result.dates.push_back(date);
    }
    return result;
}

} // namespace taktwerk

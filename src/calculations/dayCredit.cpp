/*
 * Computes one day's credited hours from the timetable plan and the day's entries.
 * computeDayCredit gathers leave, sickness, class-trip, replacing, school, substitution, span and
 * training figures, then picks exactly one mode in a fixed priority order and records the planned,
 * span and pupil-absence figures alongside it. The helpers compute the span of plan-extending
 * entries, the union of plan and timed direct work with its break correction, overlap notices and
 * substitution hours. The DayPlanCache overloads share plan lookups across calls; the state
 * overloads at the end build a fresh cache for each single call. toJson writes each figure both
 * raw and rounded with round2.
 */
#include "calculations/dayCredit.h"

#include "calculations/assignmentCategories.h"
#include "calculations/entryFacts.h"
#include "calculations/intervals.h"
#include "calculations/jsonNumber.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/timeOfDay.h"

#include <algorithm>
#include <cmath>

namespace taktwerk {

namespace {

// Class-trip and overnight hours are capped at this value before they are credited.
constexpr double CLASS_TRIP_MAX_HOURS = 12.0;

bool isDirectOrTraining(std::string_view assignment) {
    return isDirectAssignment(assignment) || assignment == "Fortbildung";
}

// Direct activities and training that count with their time: not excluded, valid range.
Intervals timedDirectIntervals(const EntryRefs& dayEntries) {
    // Entries whose time range does not parse are skipped.
    Intervals intervals;
    for (const Json* entry : dayEntries) {
        if (!isDirectOrTraining(textMember(*entry, "assignment")) || isExcludedEntry(*entry)) {
            continue;
        }
        if (std::optional<Interval> range = entryInterval(*entry)) {
            intervals.push_back(*range);
        }
    }
    return intervals;
}

double maxHoursOf(const EntryRefs& dayEntries, std::string_view assignment) {
    // Returns the largest single entry, not the sum, and 0 when no entry matches.
    double most = 0.0;
    for (const Json* entry : dayEntries) {
        if (textMember(*entry, "assignment") == assignment) {
            most = std::max(most, entryHours(*entry));
        }
    }
    return most;
}

bool hasAssignment(const EntryRefs& dayEntries, std::string_view assignment) {
    return std::any_of(dayEntries.begin(), dayEntries.end(),
                       [&](const Json* entry) { return textMember(*entry, "assignment") == assignment; });
}

// Sums entryHours for each entry whose assignment passes the test; unlike the timed helpers, it
// performs no exclusion check.
double sumHoursOf(const EntryRefs& dayEntries, auto const& belongs) {
    double sum = 0.0;
    for (const Json* entry : dayEntries) {
        if (belongs(textMember(*entry, "assignment"))) {
            sum += entryHours(*entry);
        }
    }
    return sum;
}

} // namespace

Json toJson(const DayCredit& credit) {
    Json record = objectWithCapacity(12);
    appendNewMember(record, "date", credit.date);
    appendNewMember(record, "plannedHoursRaw", jsonNumber(credit.plannedHoursRaw));
    appendNewMember(record, "creditedHoursRaw", jsonNumber(credit.creditedHoursRaw));
    appendNewMember(record, "planExtendingHoursRaw", jsonNumber(credit.planExtendingHoursRaw));
    appendNewMember(record, "planActualDifferenceHoursRaw", jsonNumber(credit.planActualDifferenceHoursRaw));
    appendNewMember(record, "studentAbsenceHoursRaw", jsonNumber(credit.studentAbsenceHoursRaw));
    appendNewMember(record, "plannedHours", jsonNumber(round2(credit.plannedHoursRaw)));
    appendNewMember(record, "creditedHours", jsonNumber(round2(credit.creditedHoursRaw)));
    appendNewMember(record, "planExtendingHours", jsonNumber(round2(credit.planExtendingHoursRaw)));
    appendNewMember(record, "planActualDifferenceHours",
                    jsonNumber(round2(credit.planActualDifferenceHoursRaw)));
    appendNewMember(record, "studentAbsenceHours", jsonNumber(round2(credit.studentAbsenceHoursRaw)));
    appendNewMember(record, "mode", credit.mode);
    return record;
}

double combinedPlanSpanHours(DayPlanCache& plan, std::string_view isoDate, const EntryRefs& dayEntries) {
    std::vector<Interval> extending;
    for (const Json* entry : dayEntries) {
        // Only "Abw. Schul-Schülerbedingt" entries extend the span.
        if (textMember(*entry, "assignment") != "Abw. Schul-Schülerbedingt") {
            continue;
        }
        if (std::optional<Interval> range = entryInterval(*entry)) {
            extending.push_back(*range);
        }
    }
    if (extending.empty()) {
        return 0.0;
    }
    // The span runs from the earliest start to the latest end, widened by the plan slot's times
    // when they parse. For example, an entry 13:00-15:00 with a slot 08:00-12:00 gives
    // 08:00-15:00.
    int start = extending.front().start;
    int end = extending.front().end;
    for (const Interval& range : extending) {
        start = std::min(start, range.start);
        end = std::max(end, range.end);
    }
    if (const std::optional<ResolvedSlot>& slot = plan.slot(isoDate)) {
        if (std::optional<int> slotFrom = timeToMinutes(slot->from)) {
            start = std::min(start, *slotFrom);
        }
        if (std::optional<int> slotTo = timeToMinutes(slot->to)) {
            end = std::max(end, *slotTo);
        }
    }
    int span = end - start;
    // A non-positive span credits nothing.
    if (span <= 0) {
        return 0.0;
    }
    // Gaps inside the span are not deducted; only the statutory break of its length.
    return std::max(0, span - legalBreakMinutes(span)) / 60.0;
}

std::optional<double> combinedPlanAndDirectCreditHours(DayPlanCache& plan, std::string_view isoDate,
                                                       const EntryRefs& dayEntries) {
    const Intervals& planIntervals = plan.workIntervals(isoDate);
    // Without plan intervals or timed direct work, there is no union; the caller then falls back
    // to max-plan-actual.
    if (planIntervals.empty()) {
        return std::nullopt;
    }
    Intervals direct = timedDirectIntervals(dayEntries);
    if (direct.empty()) {
        return std::nullopt;
    }
    // Planned hours are rounded to whole minutes: 5.51 hours is 330.6 minutes, which becomes 331.
    const int plannedMinutes = static_cast<int>(std::floor(plan.plannedHours(isoDate) * 60.0 + 0.5));
    // The plan's own break that no gap between the pupils shows: it already serves the union.
    const int planBreak = std::max(0, intervalMinutes(planIntervals) - plannedMinutes);
    const int hiddenPlanBreak = std::max(0, planBreak - existingBreakMinutesForIntervals(planIntervals));

    // Besides direct work, manual school-assistance and plan-extending entries (not automatic, not
    // excluded) count wherever they reach beyond the plan.
    Intervals outside = direct;
    for (const Json* entry : dayEntries) {
        std::string_view assignment = textMember(*entry, "assignment");
        if ((assignment != "Schulassistenz" && assignment != "Abw. Schul-Schülerbedingt") ||
            isAutomaticScheduleEntry(*entry) || isExcludedEntry(*entry)) {
            continue;
        }
        if (std::optional<Interval> range = entryInterval(*entry)) {
            outside.push_back(*range);
        }
    }
    // Only the parts outside the plan intervals add minutes; parts that overlap the plan are
    // already paid through plannedMinutes.
    Intervals extra = subtractIntervals(outside, planIntervals);

    Intervals all = planIntervals;
    all.insert(all.end(), extra.begin(), extra.end());
    Intervals grossUnion = mergeIntervals(all);
    const int worked = intervalMinutes(grossUnion);
    BreakDetails details = breakDetailsForMergedIntervals(grossUnion, worked);
    // The break already hidden in the plan is set against the automatic break of the union, so it
    // is not deducted twice.
    const int additionalBreak = std::max(0, details.automaticBreakMinutes - hiddenPlanBreak);
    // The credit is planned minutes plus extra minutes, less the additional break, and never below
    // 0.
    return std::max(0, plannedMinutes + intervalMinutes(extra) - additionalBreak) / 60.0;
}

std::vector<PlanOverlapNotice> implicitPlanDirectOverlaps(DayPlanCache& plan, std::string_view isoDate,
                                                          const EntryRefs& dayEntries) {
    std::vector<PlanOverlapNotice> notices;
    for (const Json* entry : dayEntries) {
        // With a timed school-assistance entry the plan is present as an entry.
        if (textMember(*entry, "assignment") == "Schulassistenz" && entryInterval(*entry)) {
            return notices;
        }
    }
    const Intervals& planIntervals = plan.workIntervals(isoDate);
    if (planIntervals.empty()) {
        return notices;
    }
    for (const Json* entry : dayEntries) {
        std::string_view assignment = textMember(*entry, "assignment");
        if (!isDirectOrTraining(assignment) || isExcludedEntry(*entry)) {
            continue;
        }
        std::optional<Interval> range = entryInterval(*entry);
        if (!range) {
            continue;
        }
        // Each overlapping pair gives one notice, so an entry that crosses two plan intervals
        // gives two.
        for (const Interval& planned : planIntervals) {
            int from = std::max(range->start, planned.start);
            int to = std::min(range->end, planned.end);
            if (to > from) {
                notices.push_back({minutesToTime(from), minutesToTime(to),
                                   assignment.empty() ? std::string("Eintrag") : std::string(assignment)});
            }
        }
    }
    return notices;
}

double substitutionHoursForDay(DayPlanCache& plan, std::string_view isoDate, const EntryRefs& dayEntries) {
    bool found = false;
    double sum = 0.0;
    for (const Json* entry : dayEntries) {
        // The same three conditions are used for enteredSubstitution in computeDayCredit.
        if (textMember(*entry, "assignment") == "Vertretung" && !isExcludedEntry(*entry) &&
            entryInterval(*entry)) {
            found = true;
            sum += entryHours(*entry);
        }
    }
    if (!found) {
        return 0.0;
    }
    // Substitution time and the absent pupil's plan are not added.
    return std::max(plan.plannedHours(isoDate), sum);
}

DayCredit computeDayCredit(DayPlanCache& plan, std::string_view isoDate, const EntryRefs& dayEntries) {
    DayCredit credit;
    credit.date = std::string(isoDate);
    const double planned = plan.plannedHours(isoDate);
    credit.plannedHoursRaw = planned;

    // Only the exact assignment "Krank" makes a sick day; other sickness kinds still count through
    // isSickAssignment below.
    const bool sickDay = hasAssignment(dayEntries, "Krank");
    const double baseDirect =
        sumHoursOf(dayEntries, [](std::string_view a) { return isDirectAssignment(a); });

    double paidLeave = 0.0;
    double sickness = 0.0;
    for (const Json* entry : dayEntries) {
        std::string_view assignment = textMember(*entry, "assignment");
        if (isAbsenceAssignment(assignment)) {
            // A sick day stops leave from counting; it has to be taken again.
            if (sickDay && (assignment == "Urlaub" || assignment == "Urlaub flexibel")) {
                continue;
            }
            // The longest single absence counts, not the sum: leave of 4 hours and sickness of 6
            // hours give 6.
            paidLeave = std::max(paidLeave, entryHours(*entry));
        } else if (isSickAssignment(assignment)) {
            sickness = std::max(sickness, entryHours(*entry));
        }
    }
    const double absence = std::max(paidLeave, sickness);

    const bool hasClassTrip = hasAssignment(dayEntries, "Klassenfahrt");
    const bool hasOvernight = hasAssignment(dayEntries, "Übernachtung");
    const double classTripHours = std::min(CLASS_TRIP_MAX_HOURS, maxHoursOf(dayEntries, "Klassenfahrt"));
    const double overnightHours = std::min(CLASS_TRIP_MAX_HOURS, maxHoursOf(dayEntries, "Übernachtung"));

    bool planReplacingPresent = false;
    bool pupilAbsent = false;
    bool workEvidence = false;
    double enteredSubstitution = 0.0;
    for (const Json* entry : dayEntries) {
        std::string_view assignment = textMember(*entry, "assignment");
        planReplacingPresent = planReplacingPresent || isPlanReplacingAssignment(assignment);
        pupilAbsent = pupilAbsent || isStudentAbsenceAssignment(assignment);
        workEvidence = workEvidence || isActualWorkEntry(*entry);
        if (assignment == "Vertretung" && !isExcludedEntry(*entry) && entryInterval(*entry)) {
            enteredSubstitution += entryHours(*entry);
        }
    }
    const double replacing = sumHoursOf(dayEntries, [](std::string_view a) {
        return a == "Abweichung IA-bedingt" || a == "Klassenfahrt Abreise";
    });
    const double school = sumHoursOf(dayEntries, [](std::string_view a) {
        return a == "Schulassistenz" || a == "Abw. Schul-Schülerbedingt";
    });
    // This repeats the result of substitutionHoursForDay from the values already gathered in the
    // loop above.
    const double substitution = enteredSubstitution > 0 ? std::max(planned, enteredSubstitution) : 0.0;
    const double span = combinedPlanSpanHours(plan, isoDate, dayEntries);
    const double extendingEntries =
        sumHoursOf(dayEntries, [](std::string_view a) { return a == "Abw. Schul-Schülerbedingt"; });
    const double training = sumHoursOf(dayEntries, [](std::string_view a) { return a == "Fortbildung"; });

    // A lone training replaces the plan; otherwise it counts like a direct activity.
    const bool trainingReplacesPlan = training > 0 && baseDirect == 0 && enteredSubstitution == 0 &&
                                      school == 0 && absence == 0 && span == 0 && !pupilAbsent;
    const double direct = trainingReplacesPlan ? baseDirect : baseDirect + training;
    // When training replaces the plan, it moves from the direct hours to the plan-replacing hours,
    // so it is never counted twice.
    const double planReplacing = trainingReplacesPlan ? replacing + training : replacing;

    credit.planExtendingHoursRaw = span;
    // For example, a span of 6.5 hours with 2 hours of extending entries gives a difference of
    // 4.5.
    credit.planActualDifferenceHoursRaw = span > 0 ? std::max(0.0, span - extendingEntries) : 0.0;
    // The pupil-absence figure is the planned time, but only when no school or plan-replacing
    // hours were entered.
    credit.studentAbsenceHoursRaw = (pupilAbsent && school == 0 && planReplacing == 0) ? planned : 0.0;

    // The first matching branch decides both the credit and the mode; later branches are never
    // reached.
    if (absence > 0) {
        credit.creditedHoursRaw = absence;
        credit.mode = "absence";
    } else if (hasClassTrip) {
        credit.creditedHoursRaw = classTripHours;
        credit.mode = "actual-replaces-plan";
    } else if (hasOvernight) {
        credit.creditedHoursRaw = overnightHours;
        credit.mode = "actual-replaces-plan";
    } else if (planReplacing > 0 || planReplacingPresent) {
        credit.creditedHoursRaw = planReplacing + direct;
        credit.mode = "actual-replaces-plan";
    } else if (pupilAbsent && substitution > 0) {
        credit.creditedHoursRaw = substitution + direct;
        credit.mode = "student-absence-substitution";
    } else if (pupilAbsent) {
        credit.creditedHoursRaw = std::max(planned, school) + direct;
        credit.mode = "student-absence";
    } else if (substitution > 0) {
        credit.creditedHoursRaw = substitution + direct;
        credit.mode = "substitution";
    } else if (span > 0) {
        credit.creditedHoursRaw = std::max(planned, span) + direct;
        credit.mode = "school-plus-plan";
    } else if (workEvidence) {
        // The union calculation runs only on days with actual work and no higher-priority case.
        std::optional<double> uni = combinedPlanAndDirectCreditHours(plan, isoDate, dayEntries);
        if (uni) {
            credit.creditedHoursRaw = std::max(planned, *uni);
            credit.mode = "plan-plus-direct-union";
        } else {
            credit.creditedHoursRaw = std::max(planned, school) + direct;
            credit.mode = "max-plan-actual";
        }
    }
    // When no branch matched, creditedHoursRaw and mode keep their default values.
    return credit;
}

DayCredit computeDayCredit(const Json& state, std::string_view isoDate, const Json& dayEntries) {
    // Each of these overloads builds its own cache, so plan lookups are not shared between
    // separate calls.
    DayPlanCache plan(state);
    return computeDayCredit(plan, isoDate, entryRefs(dayEntries));
}

double combinedPlanSpanHours(const Json& state, std::string_view isoDate, const Json& dayEntries) {
    DayPlanCache plan(state);
    return combinedPlanSpanHours(plan, isoDate, entryRefs(dayEntries));
}

std::optional<double> combinedPlanAndDirectCreditHours(const Json& state, std::string_view isoDate,
                                                       const Json& dayEntries) {
    DayPlanCache plan(state);
    return combinedPlanAndDirectCreditHours(plan, isoDate, entryRefs(dayEntries));
}

std::vector<PlanOverlapNotice> implicitPlanDirectOverlaps(const Json& state, std::string_view isoDate,
                                                          const Json& dayEntries) {
    DayPlanCache plan(state);
    return implicitPlanDirectOverlaps(plan, isoDate, entryRefs(dayEntries));
}

double substitutionHoursForDay(const Json& state, std::string_view isoDate, const Json& dayEntries) {
    DayPlanCache plan(state);
    return substitutionHoursForDay(plan, isoDate, entryRefs(dayEntries));
}

} // namespace taktwerk

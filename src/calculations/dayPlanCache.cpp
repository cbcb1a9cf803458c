#include "calculations/dayPlanCache.h"

#include "calculations/accountingWindow.h"
#include "calculations/contracts.h"
#include "calculations/dates.h"
#include "calculations/recordAccess.h"

namespace taktwerk {

DayPlanCache::DayFacts& DayPlanCache::facts(std::string_view isoDate) {
    auto found = m_days.find(std::string(isoDate));
    if (found != m_days.end()) {
        return found->second;
    }
    return m_days.emplace(std::string(isoDate), DayFacts{}).first->second;
}

const std::optional<ResolvedSlot>& DayPlanCache::slot(std::string_view isoDate) {
    DayFacts& day = facts(isoDate);
    if (!day.slotKnown) {
        // Weekends, vacation days and holidays never have a plan; the timetable need
        // not be asked for them.
        bool planless =
            !isValidIsoDate(isoDate) || isWeekend(isoDate) || isVacationDay(isoDate) || isHoliday(isoDate);
        if (!planless) {
            day.slot = scheduleSlotForDate(m_state, isoDate);
        }
        day.slotKnown = true;
    }
    return day.slot;
}

double DayPlanCache::plannedHours(std::string_view isoDate) {
    const std::optional<ResolvedSlot>& resolved = slot(isoDate);
    return resolved ? resolved->hours : 0.0;
}

const Intervals& DayPlanCache::workIntervals(std::string_view isoDate) {
    DayFacts& day = facts(isoDate);
    if (!day.intervalsKnown) {
        if (const std::optional<ResolvedSlot>& resolved = slot(isoDate)) {
            Intervals paid;
            for (const ChildSlot& child : resolved->children) {
                paid.push_back(applyScheduleLeadLag(child.start, child.end, child.preLeadMinutes,
                                                    child.postLeadMinutes));
            }
            day.intervals = mergeIntervals(paid);
        }
        day.intervalsKnown = true;
    }
    return day.intervals;
}

std::vector<ScheduleConflict> DayPlanCache::conflicts(std::string_view isoDate) {
    // A conflict needs two pupils' slots on the date.
    const std::optional<ResolvedSlot>& resolved = slot(isoDate);
    if (!resolved || resolved->children.size() < 2) {
        return {};
    }
    return scheduleConflictsForDate(m_state, isoDate);
}

const std::string& DayPlanCache::exclusionReason(std::string_view isoDate) {
    DayFacts& day = facts(isoDate);
    if (!day.exclusionReason) {
        day.exclusionReason = entryAccountingExclusionReason(m_state, isoDate);
    }
    return *day.exclusionReason;
}

void DayPlanCache::loadCalendarSets() {
    if (m_calendarLoaded) {
        return;
    }
    for (const Json& date : listMember(m_state, "holidays")) {
        if (date.is_string()) {
            m_holidays.insert(date.get<std::string>());
        }
    }
    for (const Json& date : listMember(m_state, "vacations")) {
        if (date.is_string()) {
            m_vacations.insert(date.get<std::string>());
        }
    }
    m_calendarLoaded = true;
}

bool DayPlanCache::isHoliday(std::string_view isoDate) {
    loadCalendarSets();
    return m_holidays.contains(std::string(isoDate));
}

bool DayPlanCache::isVacationDay(std::string_view isoDate) {
    loadCalendarSets();
    return m_vacations.contains(std::string(isoDate));
}

bool DayPlanCache::isAccountingDate(std::string_view isoDate) {
    DayFacts& day = facts(isoDate);
    if (!day.accounting) {
        // Starts on 1 August rather than on the first school day, and also accepts a
        // weekday that is no contract working day when the timetable plans work on it.
        // Without an exclusion reason the date lies in the accounting window and not
        // before the first contract start.
        bool accounting = isValidIsoDate(isoDate) && !isWeekend(isoDate) &&
                          exclusionReason(isoDate).empty() && !isHoliday(isoDate) &&
                          (isRegularWorkday(m_state, isoDate) || plannedHours(isoDate) > 0);
        day.accounting = accounting;
    }
    return *day.accounting;
}

} // namespace taktwerk

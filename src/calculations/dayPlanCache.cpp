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
        day.slot = scheduleSlotForDate(m_state, isoDate);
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
        day.intervals = scheduleWorkIntervalsForDate(m_state, isoDate);
        day.intervalsKnown = true;
    }
    return day.intervals;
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
        bool accounting = isValidIsoDate(isoDate) && !isWeekend(isoDate) &&
                          isWithinAccountingSchoolYear(m_state, isoDate) &&
                          !isBeforeFirstContractStart(m_state, isoDate) && !isHoliday(isoDate) &&
                          (isRegularWorkday(m_state, isoDate) || plannedHours(isoDate) > 0);
        day.accounting = accounting;
    }
    return *day.accounting;
}

} // namespace taktwerk

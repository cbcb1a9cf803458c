// The assignment categories: constant sets of assignment kinds that steer every
// computation of the engine. Membership is exact text equality.
#pragma once

#include <array>
#include <string_view>

namespace taktwerk {

// Paid leave: credited with the daily contract hours on accounting dates.
inline constexpr std::array<std::string_view, 4> ABSENCE_ASSIGNMENTS{"Urlaub", "Urlaub flexibel",
                                                                     "Regenerationstag", "Sonderurlaub"};

// Direct activities: their net hours come on top of the plan-based credit.
inline constexpr std::array<std::string_view, 6> DIRECT_ASSIGNMENTS{
    "Verfügungsstd./Transferz.", "Schulveranstaltung", "HPG", "DB", "Fahrzeiten", "Sonstiges"};

// Their presence on a day replaces the timetable plan by the actual time.
inline constexpr std::array<std::string_view, 4> PLAN_REPLACING_ASSIGNMENTS{
    "Abweichung IA-bedingt", "Klassenfahrt", "Klassenfahrt Abreise", "Übernachtung"};

// Entries of these kinds need a complete valid from/to time.
inline constexpr std::array<std::string_view, 12> TIME_REQUIRED_ASSIGNMENTS{"Schulassistenz",
                                                                            "Verfügungsstd./Transferz.",
                                                                            "Schulveranstaltung",
                                                                            "HPG",
                                                                            "Fortbildung",
                                                                            "DB",
                                                                            "Fahrzeiten",
                                                                            "Sonstiges",
                                                                            "Vertretung",
                                                                            "Abw. Schul-Schülerbedingt",
                                                                            "Abweichung IA-bedingt",
                                                                            "Klassenfahrt Abreise"};

// School work.
inline constexpr std::array<std::string_view, 3> SCHOOL_RELATED_ASSIGNMENTS{"Schulassistenz", "Vertretung",
                                                                            "Abw. Schul-Schülerbedingt"};

// The pupil is absent: the planned hours of the day are credited.
inline constexpr std::array<std::string_view, 2> STUDENT_ABSENCE_ASSIGNMENTS{"Schüler krank", "SbA"};

// The span from the earliest start to the latest end of plan and these is credited.
inline constexpr std::array<std::string_view, 1> PLAN_EXTENDING_ASSIGNMENTS{"Abw. Schul-Schülerbedingt"};

// Never get an automatic break; never reduced when category hours exceed the credit.
inline constexpr std::array<std::string_view, 3> NO_AUTOMATIC_BREAK_ASSIGNMENTS{
    "Klassenfahrt", "Klassenfahrt Abreise", "Übernachtung"};

// The three sickness kinds: "Krank" and the two own-child kinds.
inline constexpr std::array<std::string_view, 3> SICKNESS_ASSIGNMENTS{"Krank", "eigenes Kind krank",
                                                                      "Kind krank"};

// True when the kind is one of the listed set.
template <std::size_t N>
constexpr bool isInAssignmentSet(const std::array<std::string_view, N>& set, std::string_view assignment) {
    for (std::string_view member : set) {
        if (member == assignment) {
            return true;
        }
    }
    return false;
}

bool isAbsenceAssignment(std::string_view assignment);    // paid leave
bool isSickAssignment(std::string_view assignment);       // the three sickness kinds
bool isOwnChildSick(std::string_view assignment);         // "eigenes Kind krank", "Kind krank"
bool isWorkerFullDayAbsence(std::string_view assignment); // paid leave or sickness
bool isDirectAssignment(std::string_view assignment);
bool isPlanReplacingAssignment(std::string_view assignment);
bool isTimeRequiredAssignment(std::string_view assignment);
bool isSchoolRelatedAssignment(std::string_view assignment);
bool isStudentAbsenceAssignment(std::string_view assignment);
bool isPlanExtendingAssignment(std::string_view assignment);
bool isNoAutomaticBreakAssignment(std::string_view assignment);
bool isClassTripAssignment(std::string_view assignment); // same three kinds as above

} // namespace taktwerk

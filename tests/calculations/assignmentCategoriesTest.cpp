/*
 * Checks which categories every assignment kind of the catalogue belongs to. setsOf turns the nine
 * predicates into a letter string in fixed order, and each catalogue kind is compared in catalogue
 * order with its expected string. It also ties full-day absence to paid leave or sickness and
 * class trips to the no-automatic-break set, and it shows that kinds match only by exact text.
 */
#include "calculations/assignmentCategories.h"

#include "calculations/catalogues.h"

#include <gtest/gtest.h>
#include <string>

namespace taktwerk {
namespace {

// The set letters of a kind: A paid leave, S sickness, D direct, R plan-replacing,
// T time required, C school-related, P pupil absence, E plan-extending,
// N no automatic break and class trip.
std::string setsOf(std::string_view kind) {
    // The letters are appended in a fixed order, so one string comparison checks all nine
    // memberships at once.
    std::string sets;
    if (isAbsenceAssignment(kind))
        sets += 'A';
    if (isSickAssignment(kind))
        sets += 'S';
    if (isDirectAssignment(kind))
        sets += 'D';
    if (isPlanReplacingAssignment(kind))
        sets += 'R';
    if (isTimeRequiredAssignment(kind))
        sets += 'T';
    if (isSchoolRelatedAssignment(kind))
        sets += 'C';
    if (isStudentAbsenceAssignment(kind))
        sets += 'P';
    if (isPlanExtendingAssignment(kind))
        sets += 'E';
    if (isNoAutomaticBreakAssignment(kind))
        sets += 'N';
    return sets;
}

TEST(AssignmentCategories, MembershipOfEveryKind) {
    struct Case {
        std::string_view kind;
        const char* sets;
    };
    const Case cases[] = {
        {"Schulassistenz", "TC"},
        {"Urlaub", "A"},
        {"Urlaub flexibel", "A"},
        {"Regenerationstag", "A"},
        {"Sonderurlaub", "A"},
        {"Krank", "S"},
        {"eigenes Kind krank", "S"},
        {"Kind krank", "S"},
        {"Schüler krank", "P"},
        {"SbA", "P"},
        {"Verfügungsstd./Transferz.", "DT"},
        {"Schulveranstaltung", "DT"},
        {"HPG", "DT"},
        {"Fortbildung", "T"},
        {"DB", "DT"},
        {"Fahrzeiten", "DT"},
        {"Sonstiges", "DT"},
        {"Vertretung", "TC"},
        {"Abw. Schul-Schülerbedingt", "TCE"},
        {"Abweichung IA-bedingt", "RT"},
        {"Klassenfahrt", "RN"},
        {"Klassenfahrt Abreise", "RTN"},
        {"Übernachtung", "RN"},
    };
    // The table must have as many rows as the catalogue has kinds, so adding a kind requires a new
    // row.
    ASSERT_EQ(std::size(cases), ASSIGNMENTS.size());
    for (std::size_t i = 0; i < ASSIGNMENTS.size(); ++i) {
        EXPECT_EQ(cases[i].kind, ASSIGNMENTS[i]); // every catalogue kind, in catalogue order
        EXPECT_EQ(setsOf(cases[i].kind), cases[i].sets) << cases[i].kind;
        // A and S are the first two letters setsOf can produce, so position 0 means the kind is in
        // either set. For example "Krank" gives "S" and counts, while "Schüler krank" gives "P"
        // and does not.
        EXPECT_EQ(isWorkerFullDayAbsence(cases[i].kind), setsOf(cases[i].kind).find_first_of("AS") == 0)
            << cases[i].kind;
        // For every kind, the class-trip predicate agrees with the no-automatic-break predicate.
        EXPECT_EQ(isClassTripAssignment(cases[i].kind), isNoAutomaticBreakAssignment(cases[i].kind));
    }
    EXPECT_TRUE(isOwnChildSick("Kind krank"));
    EXPECT_TRUE(isOwnChildSick("eigenes Kind krank"));
    EXPECT_FALSE(isOwnChildSick("Krank"));
    // The lowercase spelling belongs to no set, and neither does the empty string.
    EXPECT_EQ(setsOf("schulassistenz"), ""); // exact text equality
    EXPECT_EQ(setsOf(""), "");
}

} // namespace
} // namespace taktwerk

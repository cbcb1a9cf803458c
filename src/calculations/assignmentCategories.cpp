/*
 * Named predicates over the constant assignment sets of the header. Each one answers by exact text
 * equality against one set. The exceptions are isOwnChildSick, which compares its two texts
 * directly, and isWorkerFullDayAbsence, which joins the paid-leave and sickness sets.
 */
#include "calculations/assignmentCategories.h"

namespace taktwerk {

bool isAbsenceAssignment(std::string_view assignment) {
    return isInAssignmentSet(ABSENCE_ASSIGNMENTS, assignment);
}

bool isSickAssignment(std::string_view assignment) {
    return isInAssignmentSet(SICKNESS_ASSIGNMENTS, assignment);
}

// Covers only the two own-child kinds of the sickness set; plain "Krank" is false here.
bool isOwnChildSick(std::string_view assignment) {
    return assignment == "eigenes Kind krank" || assignment == "Kind krank";
}

// "Schüler krank" is false because pupil absence belongs to a separate set.
bool isWorkerFullDayAbsence(std::string_view assignment) {
    return isAbsenceAssignment(assignment) || isSickAssignment(assignment);
}

bool isDirectAssignment(std::string_view assignment) {
    return isInAssignmentSet(DIRECT_ASSIGNMENTS, assignment);
}

bool isPlanReplacingAssignment(std::string_view assignment) {
    return isInAssignmentSet(PLAN_REPLACING_ASSIGNMENTS, assignment);
}

bool isTimeRequiredAssignment(std::string_view assignment) {
    return isInAssignmentSet(TIME_REQUIRED_ASSIGNMENTS, assignment);
}

bool isSchoolRelatedAssignment(std::string_view assignment) {
    return isInAssignmentSet(SCHOOL_RELATED_ASSIGNMENTS, assignment);
}

bool isStudentAbsenceAssignment(std::string_view assignment) {
    return isInAssignmentSet(STUDENT_ABSENCE_ASSIGNMENTS, assignment);
}

bool isPlanExtendingAssignment(std::string_view assignment) {
    return isInAssignmentSet(PLAN_EXTENDING_ASSIGNMENTS, assignment);
}

bool isNoAutomaticBreakAssignment(std::string_view assignment) {
    return isInAssignmentSet(NO_AUTOMATIC_BREAK_ASSIGNMENTS, assignment);
}

// Tests the same three kinds as isNoAutomaticBreakAssignment, so "Klassenfahrt Abreise" and
// "Übernachtung" are also true.
bool isClassTripAssignment(std::string_view assignment) {
    return isInAssignmentSet(NO_AUTOMATIC_BREAK_ASSIGNMENTS, assignment);
}

} // namespace taktwerk

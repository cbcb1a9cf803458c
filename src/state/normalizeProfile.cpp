/*
 * Rebuilds a record's profile by laying the stored members over the default profile. It then
 * repairs the numbers and working weekdays and rebuilds the student list with unique ids and
 * trimmed names. When the stored list yields no students, names come from the single-name field
 * and from the children of the stored timetable. As a last resort one unnamed student is added, so
 * the list is never empty. `studentName` is then rewritten from that list, and the profile's
 * weekday fallback is also offered to contract periods.
 */
#include "state/normalizeProfile.h"

#include "calculations/contracts.h"
#include "calculations/recordAccess.h"
#include "state/stateDefaults.h"
#include "state/uuid.h"
#include "state/valueReaders.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace taktwerk {

namespace {

const Json MONDAY_TO_FRIDAY = Json::array({1, 2, 3, 4, 5});

Json makeStudent(std::string id, std::string name) {
    Json student = Json::object();
    student["id"] = std::move(id);
    student["name"] = std::move(name);
    return student;
}

// Working weekdays and `workDays`: a non-empty weekday list decides the count; a
// declared 5 without weekdays means Monday to Friday; an unreadable or impossible
// count is cleared; a declared 1-4 without weekdays stays as it is.
void normalizeWorkWeekdays(Json& profile) {
    // Example: stored weekdays [1, 3] give `workDays` 2. With no weekdays, a `workDays` of 5 gives
    // Monday to Friday, while 3 stays 3 with an empty weekday list.
    Json weekdays = Json(normalizeWeekdayList(profile["workWeekdays"]));
    if (!weekdays.empty()) {
        profile["workDays"] = weekdays.size();
    } else {
        const auto workDays = readNumber(profile["workDays"]);
        if (!workDays || *workDays < 1 || *workDays > 5) {
            profile["workDays"] = "";
        } else {
            profile["workDays"] = numberJson(*workDays);
            if (*workDays == 5) {
                weekdays = MONDAY_TO_FRIDAY;
            }
        }
    }
    profile["workWeekdays"] = std::move(weekdays);
}

// Students built from a record older than the student list: the single name, then
// every child name of the stored timetable, without repeats.
Json legacyStudents(const Json& storedStudentName, const Json& storedPeriods) {
    std::vector<std::string> names;
    const auto addName = [&names](std::string name) {
        // Empty names and names already collected are skipped, so the first occurrence fixes the
        // order.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(std::move(name));
        }
    };
    addName(trimText(valueAsText(storedStudentName)));
    if (storedPeriods.is_array()) {
        for (const Json& period : storedPeriods) {
            for (const Json& child : listMember(period, "children")) {
                addName(trimText(valueAsText(memberOf(child, "name"))));
            }
        }
    }
    Json students = Json::array();
    for (std::string& name : names) {
        students.push_back(makeStudent(randomUuid(), std::move(name)));
    }
    return students;
}

} // namespace

std::string joinStudentNames(const Json& students) {
    std::string joined;
    if (!students.is_array()) {
        return joined;
    }
    for (const Json& student : students) {
        const std::string name = valueAsText(memberOf(student, "name"));
        if (name.empty()) {
            continue;
        }
        // The separator goes only between two kept names, so ["Ana", "", "Ben"] gives "Ana, Ben".
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += name;
    }
    return joined;
}

void normalizeProfile(Json& state) {
    Json stored = std::move(state["profile"]);
    if (!stored.is_object()) {
        stored = Json::object();
    }
    // The stored students and single name, before the defaults fill the gaps.
    const Json storedStudents = memberOf(stored, "students");
    const Json storedStudentName = memberOf(stored, "studentName");

    Json profile = createDefaultState()["profile"];
    for (auto& [key, value] : stored.items()) {
        profile[key] = std::move(value);
    }

    profile["contractHours"] = normalizeOptionalNonNegativeNumber(profile["contractHours"]);
    profile["vacationDays"] = normalizeOptionalNonNegativeNumber(profile["vacationDays"]);
    profile["openingBalance"] = numberJson(normalizeFiniteNumber(profile["openingBalance"], 0.0));
    normalizeWorkWeekdays(profile);

    Json students = Json::array();
    std::unordered_set<std::string> seen;
    if (storedStudents.is_array()) {
        for (const Json& student : storedStudents) {
            // One shared set keeps the ids unique across the whole student list.
            std::string id = uniqueStableId(memberOf(student, "id"), seen);
            students.push_back(makeStudent(std::move(id), trimText(valueAsText(memberOf(student, "name")))));
        }
    }
    if (students.empty()) {
        // This reads the timetable from the state: its profile member has been moved out by now,
        // but its schedule is untouched.
        students = legacyStudents(storedStudentName, memberOf(state, "schedulePeriods"));
    }
    if (students.empty()) {
        students.push_back(makeStudent(randomUuid(), ""));
    }
    profile["studentName"] = joinStudentNames(students);
    profile["students"] = std::move(students);
    state["profile"] = std::move(profile);
}

Json fallbackContractWeekdays(const Json& profile) {
    Json weekdays = Json(normalizeWeekdayList(memberOf(profile, "workWeekdays")));
    // readNumber gives an empty optional for unreadable values, which never equals 5, so only a
    // readable 5 brings Monday to Friday.
    if (weekdays.empty() && readNumber(memberOf(profile, "workDays")) == std::optional<double>(5.0)) {
        return MONDAY_TO_FRIDAY;
    }
    return weekdays;
}

} // namespace taktwerk

/*
 * Edits the pupil list inside the record's profile and reports each result as a SettingsEdit for
 * the action to carry out. A lookup by id finds the pupil for renaming and removal; adding needs
 * no lookup and creates the profile and list when they are missing. Each edit that changes the
 * record ends in changedAndSynchronised, which binds the timetables to the pupils again before the
 * edit is returned.
 */
#include "app/settings/studentEditing.h"

#include "calculations/recordAccess.h"
#include "state/normalizeProfile.h"
#include "state/normalizeSchedule.h"
#include "state/valueReaders.h"

namespace taktwerk {

namespace {

// The pupil list of the record; nullptr when there is none.
Json* studentList(Json& state) {
    // Each missing or wrongly typed level (state, profile, students) gives nullptr, so callers
    // treat a broken record like an unknown pupil.
    if (!state.is_object()) {
        return nullptr;
    }
    auto profile = state.find("profile");
    if (profile == state.end() || !profile->is_object()) {
        return nullptr;
    }
    auto students = profile->find("students");
    return students != profile->end() && students->is_array() ? &*students : nullptr;
}

// The position of the pupil with this id, or nothing.
std::optional<std::size_t> studentPosition(const Json& students, std::string_view studentId) {
    for (std::size_t index = 0; index < students.size(); ++index) {
        // An empty id never matches, not even a pupil stored without an id. With duplicate ids the
        // first one wins.
        if (!studentId.empty() && valueAsText(memberOf(students[index], "id")) == studentId) {
            return index;
        }
    }
    return std::nullopt;
}

SettingsEdit changedAndSynchronised(Json& state, bool rerender) {
    // The timetables follow the list before the edit reports a change, so the saved record never
    // holds timetables for removed pupils or lacks them for new ones.
    syncScheduleChildrenWithStudents(state);
    SettingsEdit edit;
    edit.changed = true;
    edit.rerender = rerender;
    return edit;
}

} // namespace

std::string studentDisplayName(const Json& state) {
    return joinStudentNames(listMember(memberOf(state, "profile"), "students"));
}

Result<SettingsEdit> renameStudent(Json& state, std::string_view studentId, const std::string& name) {
    Json* students = studentList(state);
    auto position = students != nullptr ? studentPosition(*students, studentId) : std::nullopt;
    if (!position) {
        return Failure{std::string(UNKNOWN_STUDENT_MESSAGE)};
    }
    Json& student = (*students)[*position];
    // A list entry that is no object is replaced by an empty object, so the rename still stores a
    // name under the same position.
    if (!student.is_object()) {
        student = Json::object();
    }
    student["name"] = name;
    return changedAndSynchronised(state, false);
}

SettingsEdit addStudent(Json& state, const IdGenerator& newId) {
    if (!state.is_object()) {
        // A record that is no object yields an empty edit: nothing is saved or rendered.
        return {};
    }
    Json& profile = state["profile"];
    if (!profile.is_object()) {
        profile = Json::object();
    }
    Json& students = profile["students"];
    if (!students.is_array()) {
        students = Json::array();
    }
    students.push_back(Json{{"id", newId()}, {"name", ""}});
    return changedAndSynchronised(state, true);
}

Result<SettingsEdit> deleteStudent(Json& state, std::string_view studentId, bool confirmed) {
    Json* students = studentList(state);
    auto position = students != nullptr ? studentPosition(*students, studentId) : std::nullopt;
    if (!position) {
        return Failure{std::string(UNKNOWN_STUDENT_MESSAGE)};
    }
    // This comes after the lookup, so an unknown id reports the unknown pupil even in a list of
    // one.
    if (students->size() < 2) {
        return Failure{std::string(LAST_STUDENT_MESSAGE)};
    }
    if (!confirmed) {
        std::string name = valueAsText(memberOf((*students)[*position], "name"));
        SettingsEdit edit;
        // A name of only white space counts as missing, so the question uses "dieses Kind".
        edit.confirmQuestion = (trimText(name).empty() ? std::string("dieses Kind") : name) +
                               " wirklich entfernen? Zugehörige Stundenplanzeiten werden entfernt.";
        // This edit has changed false: the record stays as it is until the request comes back
        // confirmed.
        return edit;
    }
    students->erase(students->begin() + static_cast<std::ptrdiff_t>(*position));
    return changedAndSynchronised(state, true);
}

} // namespace taktwerk

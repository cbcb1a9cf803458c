/*
 * Repairs a record's timetable periods and ties their children to the profile's students.
 * normalizeStateSchedule sets the order of the steps. First every stored period, or each blank
 * period for the start year, is repaired on its own, and period ids are made unique across the
 * list. Next each period's children are rebuilt as exactly one child per student in student order,
 * adding an unnamed student when the profile has none. Finally, periods without timetable content
 * are dropped, except the first; this runs last because it judges the bound children.
 */
#include "state/normalizeSchedule.h"

#include "calculations/recordAccess.h"
#include "state/normalizeProfile.h"
#include "state/stateDefaults.h"
#include "state/uuid.h"
#include "state/valueReaders.h"

#include <array>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace taktwerk {

namespace {

// Only these five day keys survive a week repair, in this order; any other key of a stored week is
// dropped.
constexpr std::array<std::string_view, 5> WEEKDAY_KEYS{"Mo", "Di", "Mi", "Do", "Fr"};

// The child's own lead or lag value, or the period's value of the same name when
// the child has none (older records kept it at period level).
const Json& leadLagSource(const Json& child, const Json& period, std::string_view key) {
    const Json& own = memberOf(child, key);
    // Only a null own value falls back to the period. Any other value, even an unreadable one, is
    // kept and left to the lead/lag repair.
    return own.is_null() ? memberOf(period, key) : own;
}

// A schedule child with exactly the members of the record, in a fixed order so that
// repeating the repair gives the identical record.
Json buildChild(std::string id, std::string studentId, std::string name, const Json& child,
                const Json& period) {
    Json result = Json::object();
    result["id"] = std::move(id);
    result["studentId"] = std::move(studentId);
    result["name"] = std::move(name);
    result["preLeadMinutes"] =
        normalizeScheduleLeadLagMinutes(leadLagSource(child, period, "preLeadMinutes"));
    result["postLeadMinutes"] =
        normalizeScheduleLeadLagMinutes(leadLagSource(child, period, "postLeadMinutes"));
    result["evenWeek"] = normalizeScheduleWeek(memberOf(child, "evenWeek"));
    result["oddWeek"] = normalizeScheduleWeek(memberOf(child, "oddWeek"));
    return result;
}

// The name of the one child of a period from an older record without children.
std::string legacyChildName(const Json& state) {
    const Json& profile = memberOf(state, "profile");
    const Json& students = listMember(profile, "students");
    if (!students.empty()) {
        std::string name = trimText(valueAsText(memberOf(students.front(), "name")));
        if (!name.empty()) {
            return name;
        }
    }
    std::string studentName = trimText(valueAsText(memberOf(profile, "studentName")));
    // The order of preference is the first student's trimmed name, then the profile's single name,
    // then the label "Kind 1".
    return studentName.empty() ? positionLabel(1) : studentName;
}

bool weekHasContent(const Json& week) {
    if (!week.is_object()) {
        return false;
    }
    for (const auto& [day, slot] : week.items()) {
        // A slot counts as content when either time holds any text, whether or not the range is
        // valid.
        if (!valueAsText(memberOf(slot, "from")).empty() || !valueAsText(memberOf(slot, "to")).empty()) {
            return true;
        }
        const Json& pause = memberOf(slot, "pauseMinutes");
        // A present pause that does not read as 0 also counts as content, including one that
        // cannot be read at all.
        if (!pause.is_null() && readNumber(pause) != std::optional<double>(0.0)) {
            return true;
        }
    }
    return false;
}

// Index of the first child not yet taken that belongs to the student at the
// 1-based position, or children.size() when none does.
std::size_t matchingChild(const Json& children, const std::vector<bool>& taken, const std::string& studentId,
                          const std::string& studentName, std::size_t position) {
    const auto firstWhere = [&](const auto& accepts) {
        for (std::size_t index = 0; index < children.size(); ++index) {
            if (!taken[index] && accepts(children[index])) {
                return index;
            }
        }
        return children.size();
    };
    // Bound by id.
    std::size_t index = firstWhere([&](const Json& child) {
        const std::string childStudent = valueAsText(memberOf(child, "studentId"));
        return !childStudent.empty() && childStudent == studentId;
    });
    if (index < children.size()) {
        return index;
    }
    // Not yet bound, carrying the student's name.
    if (!studentName.empty()) {
        return firstWhere([&](const Json& child) {
            return valueAsText(memberOf(child, "studentId")).empty() &&
                   valueAsText(memberOf(child, "name")) == studentName;
        });
    }
    // Not yet bound, for an unnamed student: older records labelled such a child by
    // its position ("Kind 2"). Matching the label keeps that pupil's timetable,
    // which would otherwise be replaced by an empty one.
    const std::string label = positionLabel(position);
    return firstWhere([&](const Json& child) {
        return valueAsText(memberOf(child, "studentId")).empty() &&
               valueAsText(memberOf(child, "name")) == label;
    });
}

} // namespace

std::string positionLabel(std::size_t position) {
    return "Kind " + std::to_string(position);
}

Json normalizeScheduleWeek(const Json& week) {
    Json result = Json::object();
    for (const std::string_view day : WEEKDAY_KEYS) {
        const Json& slot = memberOf(week, day);
        const Json& from = memberOf(slot, "from");
        const Json& to = memberOf(slot, "to");
        if (!isCompleteValidTimeRange(from, to)) {
            continue; // empty or broken days are left out alike
        }
        Json repaired = Json::object();
        // The times are copied as stored; only the pause becomes a number, at least 0 and 0 when
        // unreadable.
        repaired["from"] = from;
        repaired["to"] = to;
        repaired["pauseMinutes"] =
            numberJson(normalizeFiniteNumber(memberOf(slot, "pauseMinutes"), 0.0, 0.0));
        result[std::string(day)] = std::move(repaired);
    }
    return result;
}

Json normalizeSchedulePeriod(const Json& period, const Json& state) {
    // Starting from a copy keeps the period's other members; the members set below replace their
    // stored forms.
    Json result = period.is_object() ? period : Json::object();

    Json storedChildren = listMember(period, "children");
    // A period without children gets one child holding the period's own even and odd week, so
    // weeks stored only at period level are kept in that child.
    if (storedChildren.empty()) {
        Json legacy = Json::object();
        legacy["id"] = randomUuid();
        legacy["name"] = legacyChildName(state);
        legacy["evenWeek"] = memberOf(period, "evenWeek");
        legacy["oddWeek"] = memberOf(period, "oddWeek");
        storedChildren.push_back(std::move(legacy));
    }

    const std::string storedId = trimText(valueAsText(memberOf(period, "id")));
    // Only blank ids are replaced here; duplicates between periods are resolved later by
    // makeSchedulePeriodIdsUnique.
    result["id"] = storedId.empty() ? randomUuid() : storedId;
    result["validFrom"] = normalizeIsoDate(memberOf(period, "validFrom"));
    result["validTo"] = normalizeIsoDate(memberOf(period, "validTo"));
    result["evenWeek"] = normalizeScheduleWeek(memberOf(period, "evenWeek"));
    result["oddWeek"] = normalizeScheduleWeek(memberOf(period, "oddWeek"));

    Json children = Json::array();
    std::unordered_set<std::string> seen;
    std::size_t position = 0;
    for (const Json& child : storedChildren) {
        ++position;
        // Child ids are unique within this period only.
        std::string id = uniqueStableId(memberOf(child, "id"), seen);
        std::string studentId = trimText(valueAsText(memberOf(child, "studentId")));
        std::string name = valueAsText(memberOf(child, "name"));
        // An unnamed child gets its 1-based position label; for example, the third child becomes
        // "Kind 3".
        if (name.empty()) {
            name = positionLabel(position);
        }
        children.push_back(buildChild(std::move(id), std::move(studentId), std::move(name), child, period));
    }
    result["children"] = std::move(children);
    return result;
}

void makeSchedulePeriodIdsUnique(Json& periods) {
    if (!periods.is_array()) {
        return;
    }
    std::unordered_set<std::string> seen;
    for (Json& period : periods) {
        if (period.is_object()) {
            // One set covers the whole list, so the first period holding an id keeps it and later
            // duplicates get other ids. Non-object entries are skipped.
            period["id"] = uniqueStableId(memberOf(period, "id"), seen);
        }
    }
}

void syncScheduleChildrenWithStudents(Json& state) {
    if (!state.is_object()) {
        return;
    }
    Json& profile = state["profile"];
    if (!profile.is_object()) {
        profile = Json::object();
    }
    Json& students = profile["students"];
    // This ensures at least one student, so every period gets at least one bound child and
    // bound.front() below exists.
    if (!students.is_array() || students.empty()) {
        Json student = Json::object();
        student["id"] = randomUuid();
        student["name"] = "";
        students = Json::array({student});
    }
    profile["studentName"] = joinStudentNames(students);

    Json& periods = state["schedulePeriods"];
    if (!periods.is_array()) {
        periods = Json::array();
    }
    for (Json& period : periods) {
        // The period is repaired again so this function also handles periods that did not pass
        // through normalizeStateSchedule; non-blank stored period ids are kept.
        Json repaired = normalizeSchedulePeriod(period, state);
        const Json& children = repaired["children"];
        // This marks children already claimed, so a child is bound to at most one student.
        std::vector<bool> taken(children.size(), false);

        Json bound = Json::array();
        std::unordered_set<std::string> seen;
        std::size_t position = 0;
        for (const Json& student : students) {
            ++position;
            const std::string studentId = trimText(valueAsText(memberOf(student, "id")));
            const std::string studentName = valueAsText(memberOf(student, "name"));
            // Example: with the students "Ana" and an unnamed one, the second bound child is named
            // "Kind 2".
            const std::string name = studentName.empty() ? positionLabel(position) : studentName;

            const std::size_t index = matchingChild(children, taken, studentId, studentName, position);
            Json fresh;
            if (index < children.size()) {
                taken[index] = true;
            } else {
                // A student without a matching child gets a blank child under the displayed name.
                fresh = blankScheduleChild(name);
            }
            const Json& child = index < children.size() ? children[index] : fresh;
            // The child's id stays unique within the period, and its studentId becomes the
            // student's trimmed id. The empty period object means lead and lag come from the child
            // alone, not from period-level values.
            bound.push_back(buildChild(uniqueStableId(memberOf(child, "id"), seen), studentId, name, child,
                                       Json::object()));
        }
        // Children no student claims are dropped with their timetables.
        repaired["evenWeek"] = bound.front()["evenWeek"];
        repaired["oddWeek"] = bound.front()["oddWeek"];
        repaired["children"] = std::move(bound);
        period = std::move(repaired);
    }
}

bool isEmptySchedulePeriod(const Json& period) {
    if (weekHasContent(memberOf(period, "evenWeek")) || weekHasContent(memberOf(period, "oddWeek"))) {
        return false;
    }
    for (const Json& child : listMember(period, "children")) {
        if (weekHasContent(memberOf(child, "evenWeek")) || weekHasContent(memberOf(child, "oddWeek"))) {
            return false;
        }
    }
    return true;
}

Json pruneEmptySchedulePeriods(const Json& periods, int startYear) {
    Json result = Json::array();
    if (periods.is_array()) {
        for (std::size_t index = 0; index < periods.size(); ++index) {
            // The first period is always kept, even when empty, so a non-empty list never prunes
            // to nothing.
            if (index == 0 || !isEmptySchedulePeriod(periods[index])) {
                result.push_back(periods[index]);
            }
        }
    }
    // A missing or empty list is replaced by the blank periods for the start year.
    return result.empty() ? blankSchedulePeriods(startYear) : result;
}

void normalizeStateSchedule(Json& state, int startYear) {
    // The stored list is moved out while the periods are rebuilt; meanwhile
    // normalizeSchedulePeriod reads only the profile from the state.
    Json stored = std::move(state["schedulePeriods"]);
    Json periods = Json::array();
    if (stored.is_array() && !stored.empty()) {
        for (const Json& period : stored) {
            periods.push_back(normalizeSchedulePeriod(period, state));
        }
    } else {
        for (const Json& period : blankSchedulePeriods(startYear)) {
            periods.push_back(normalizeSchedulePeriod(period, state));
        }
    }
    makeSchedulePeriodIdsUnique(periods);
    state["schedulePeriods"] = std::move(periods);
    syncScheduleChildrenWithStudents(state);
    state["schedulePeriods"] = pruneEmptySchedulePeriods(state["schedulePeriods"], startYear);
}

} // namespace taktwerk

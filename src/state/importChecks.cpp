/*
 * Two checks an incoming record must pass before it is imported. The school-year check builds the
 * supported list from the record's own enabled years plus its start year, so the year passes
 * whenever normalisation keeps it. The duplicate check counts trimmed student ids in a profile and
 * flags only ids that a schedule child of the same record refers to. It checks the top record and
 * each archived year payload separately.
 */
#include "state/importChecks.h"

#include "calculations/recordAccess.h"
#include "state/calendarLists.h"
#include "state/valueReaders.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace taktwerk {

namespace {

// Labels a start year as a school year, e.g. 2026 as "2026/2027".
std::string schoolYearLabel(long long year) {
    return std::to_string(year) + "/" + std::to_string(year + 1);
}

// Student ids (trimmed, non-empty) that occur more than once in the profile.
std::unordered_set<std::string> duplicateIds(const Json& record) {
    std::unordered_map<std::string, int> counts;
    for (const Json& student : listMember(memberOf(record, "profile"), "students")) {
        const std::string id = trimText(valueAsText(memberOf(student, "id")));
        // Ids that are empty after trimming are never counted, so blank ids cannot make a record
        // unsafe.
        if (!id.empty()) {
            ++counts[id];
        }
    }
    std::unordered_set<std::string> duplicates;
    for (const auto& [id, count] : counts) {
        if (count > 1) {
            duplicates.insert(id);
        }
    }
    return duplicates;
}

// Only ids duplicated within the same record count; a child's studentId is trimmed the same way
// before the lookup.
bool hasReferencedDuplicate(const Json& record) {
    const auto duplicates = duplicateIds(record);
    if (duplicates.empty()) {
        return false;
    }
    for (const Json& period : listMember(record, "schedulePeriods")) {
        for (const Json& child : listMember(period, "children")) {
            if (duplicates.count(trimText(valueAsText(memberOf(child, "studentId")))) > 0) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

ImportCheck assertSupportedBackupSchoolYear(const Json& candidate) {
    // Whole numbers beyond 2^53 count as unknown: they cannot name a school year.
    const auto year = readInteger(memberOf(candidate, "schoolYearStart"));
    // An unreadable year adds nothing to the list and fails below; a readable year fails only when
    // normalisation drops it.
    const Json supported = enabledSchoolYearsJson(memberOf(candidate, "enabledSchoolYears"), year);
    if (year && std::find(supported.begin(), supported.end(), Json(*year)) != supported.end()) {
        return {};
    }
    std::string message = "Schuljahr ";
    message += year ? schoolYearLabel(*year) : "unbekannt";
    message += " wird noch nicht unterstützt. Unterstützt sind ";
    // The normalised list is never empty, so the message always names at least one supported year.
    for (std::size_t index = 0; index < supported.size(); ++index) {
        message += (index > 0 ? ", " : "") + schoolYearLabel(supported[index].get<long long>());
    }
    message += ".";
    return {message};
}

ImportCheck assertNoUnsafeReferencedDuplicateIds(const Json& candidate) {
    bool unsafe = hasReferencedDuplicate(candidate);
    const Json& archive = memberOf(candidate, "schoolYearData");
    if (archive.is_object()) {
        for (const auto& [key, payload] : archive.items()) {
            // Once a payload is unsafe, the || skips scanning the rest, though the loop still
            // visits the remaining keys.
            unsafe = unsafe || hasReferencedDuplicate(payload);
        }
    }
    if (unsafe) {
        return {
            "Das Backup enthält widersprüchliche interne Kennungen und kann nicht sicher importiert werden."};
    }
    return {};
}

} // namespace taktwerk

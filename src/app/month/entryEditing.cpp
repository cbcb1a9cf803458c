/*
 * Edits the entry list of one month in the state record, kept under "entries" and the month key as
 * an array in date order. Each public edit first checks isMonthReadOnly and returns an empty
 * EntryEdit (changed false) when the month is frozen or the entry is not found. Class-trip and
 * overnight entries exclude school assistance on their date: adding such a kind removes the date's
 * school-assistance entries, and school assistance is refused while one exists. A
 * school-assistance entry added on a date with a timetable slot is bound to it until times are
 * stored or its kind changes. Typed but unstored time pairs live in a caller-owned map keyed by
 * entry id.
 */
#include "app/month/entryEditing.h"

#include "app/month/monthAccess.h"
#include "calculations/assignmentCategories.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/schedule.h"
#include "state/valueReaders.h"

#include <algorithm>
#include <cmath>

namespace taktwerk {

namespace {

// Kinds that never keep times from another kind: leave, sickness, pupil absence,
// class trip and overnight stay.
constexpr std::array<std::string_view, 11> FIXED_OR_ABSENCE_ASSIGNMENTS{
    "Urlaub", "Urlaub flexibel",    "Regenerationstag", "Sonderurlaub",
    "Krank",  "eigenes Kind krank", "Kind krank",       "Schüler krank",
    "SbA",    "Klassenfahrt",       "Übernachtung",
};
// Work kinds that drop times inherited from school assistance but keep their own.
constexpr std::array<std::string_view, 9> MANUAL_TIME_ASSIGNMENTS{
    "Abweichung IA-bedingt",
    "Fortbildung",
    "Klassenfahrt Abreise",
    "Verfügungsstd./Transferz.",
    "Schulveranstaltung",
    "HPG",
    "DB",
    "Fahrzeiten",
    "Sonstiges",
};

// The list of the month's entries; created empty when `create` and missing.
Json* monthEntries(Json& state, std::string_view monthKey, bool create) {
    // A state that is not an object has no entries, and nothing is created in it.
    if (!state.is_object()) {
        return nullptr;
    }
    Json& entries = state["entries"];
    if (!entries.is_object()) {
        if (!create) {
            return nullptr;
        }
        entries = Json::object();
    }
    auto list = entries.find(monthKey);
    // When creating, a missing list, or a value under the month key that is not an array, becomes
    // an empty array.
    if (list == entries.end() || !list->is_array()) {
        if (!create) {
            return nullptr;
        }
        entries[std::string(monthKey)] = Json::array();
        return &entries[std::string(monthKey)];
    }
    return &*list;
}

// The position of the entry with this id in the list, or nothing.
std::optional<std::size_t> entryPosition(const Json& list, std::string_view id) {
    for (std::size_t index = 0; index < list.size(); ++index) {
        // Entries that are not objects are skipped; when ids repeat, the first match wins.
        if (list[index].is_object() && textMember(list[index], "id") == id) {
            return index;
        }
    }
    return std::nullopt;
}

Json* findEntry(Json& list, std::string_view id) {
    auto position = entryPosition(list, id);
    return position ? &list[*position] : nullptr;
}

// The kind of an exclusive twelve-hour entry on `date`, other than `except`.
std::optional<std::string> exclusiveKindOn(const Json& list, std::string_view date,
                                           const Json* except = nullptr) {
    for (const Json& entry : list) {
        // `except` is compared by address, so changeEntryText can leave the entry being changed
        // out of the search.
        if (&entry != except && textMember(entry, "date") == date &&
            isExclusiveTwelveHourKind(textMember(entry, "assignment"))) {
            return std::string(textMember(entry, "assignment"));
        }
    }
    return std::nullopt;
}

// The entry `entryId` of the month with its list, when the month may be changed.
struct EditableEntry {
    Json& list;
    Json& entry;
};

// The references point into the state and are only good until the list is changed.
std::optional<EditableEntry> editableEntry(Json& state, std::string_view monthKey, std::string_view entryId) {
    if (isMonthReadOnly(state, monthKey)) {
        return std::nullopt;
    }
    Json* list = monthEntries(state, monthKey, false);
    Json* entry = list != nullptr ? findEntry(*list, entryId) : nullptr;
    if (entry == nullptr) {
        return std::nullopt;
    }
    return EditableEntry{*list, *entry};
}

std::string excludedSchoolAssistanceMessage(std::string_view kind) {
    return "Schulassistenz kann an einem " + std::string(kind) + "-Tag nicht zusätzlich eingetragen werden";
}

// Removes the school-assistance entries of `date` other than `keep`.
void removeSchoolAssistanceOn(Json& list, std::string_view date, std::string_view keepId = {}) {
    Json kept = Json::array();
    for (Json& entry : list) {
        // With an empty keepId every school-assistance entry of the date is dropped; otherwise the
        // entry with that id stays.
        bool drop = textMember(entry, "date") == date &&
                    textMember(entry, "assignment") == SCHOOL_ASSISTANCE &&
                    (keepId.empty() || textMember(entry, "id") != keepId);
        if (!drop) {
            // Kept entries are moved into a new array in their old order.
            kept.push_back(std::move(entry));
        }
    }
    list = std::move(kept);
}

// Inserts after the last entry of the same or an earlier date, so the list stays in
// date order and a new entry comes last on its day.
void insertInDateOrder(Json& list, Json entry) {
    std::string date(textMember(entry, "date"));
    auto position = list.end();
    // Walks back while the previous entry's date text sorts after the new one. Example, dates 01,
    // 03, 03: a new 03 goes at the end, and a new 02 goes after 01. Text order is date order only
    // for zero-padded, year-first dates.
    while (position != list.begin() && textMember(*std::prev(position), "date") > date) {
        --position;
    }
    list.insert(position, std::move(entry));
}

Json newEntry(std::string_view id, std::string_view date, std::string_view assignment,
              const std::optional<ResolvedSlot>& slot) {
    Json entry = Json::object();
    entry["id"] = id;
    entry["date"] = date;
    // Without a slot the times are empty strings and the pause is "" rather than 0, the same empty
    // form clearEntryTimes writes.
    entry["from"] = slot ? slot->from : "";
    entry["to"] = slot ? slot->to : "";
    entry["pauseMinutes"] = slot ? Json(slot->pauseMinutes) : Json("");
    entry["scheduleDerived"] = slot.has_value();
    // Only a finite number is stored, because isBoundAutomaticScheduleEntry counts a finite
    // scheduleHours as a binding.
    if (slot && std::isfinite(slot->hours)) {
        entry["scheduleHours"] = slot->hours;
    }
    entry["activity"] = "";
    entry["assignment"] = assignment;
    entry["note"] = slot ? AUTOMATIC_ENTRY_NOTE : "";
    return entry;
}

} // namespace

bool isExclusiveTwelveHourKind(std::string_view assignment) {
    return assignment == "Klassenfahrt" || assignment == "Übernachtung";
}

bool isBoundAutomaticScheduleEntry(const Json& entry) {
    if (textMember(entry, "assignment") != SCHOOL_ASSISTANCE) {
        return false;
    }
    const Json& derived = memberOf(entry, "scheduleDerived");
    const Json& hours = memberOf(entry, "scheduleHours");
    // Either marker is enough: scheduleDerived true, or a finite scheduleHours number.
    return (derived.is_boolean() && derived.get<bool>()) ||
           (hours.is_number() && std::isfinite(hours.get<double>()));
}

void releaseAutomaticScheduleBinding(Json& entry) {
    // Both markers go, because either one alone keeps the entry bound.
    entry.erase("scheduleHours");
    entry.erase("scheduleDerived");
}

void clearEntryTimes(Json& entry) {
    entry["from"] = "";
    entry["to"] = "";
    entry["pauseMinutes"] = "";
}

void normalizeEntryForAssignmentChange(Json& entry, std::string_view previousKind) {
    std::string_view kind = textMember(entry, "assignment");
    if (kind == previousKind) {
        return;
    }
    // Times count as inherited when the old kind was school assistance or the entry is still
    // bound. Examples: "Schulassistenz" to "Fortbildung" clears them, "Sonstiges" to "Fortbildung"
    // keeps them, and any kind to "Krank" clears them.
    bool carriesSchoolTimes = previousKind == SCHOOL_ASSISTANCE || isBoundAutomaticScheduleEntry(entry);
    if (isInAssignmentSet(FIXED_OR_ABSENCE_ASSIGNMENTS, kind) ||
        (isInAssignmentSet(MANUAL_TIME_ASSIGNMENTS, kind) && carriesSchoolTimes)) {
        clearEntryTimes(entry);
    }
}

EntryEdit addEntry(Json& state, std::string_view monthKey, std::string_view date, std::string_view assignment,
                   const IdGenerator& newId) {
    if (isMonthReadOnly(state, monthKey)) {
        return {};
    }
    Json* list = monthEntries(state, monthKey, true);
    if (list == nullptr) {
        return {};
    }
    // Refused with a message before anything is added, though monthEntries may already have
    // created an empty list.
    if (assignment == SCHOOL_ASSISTANCE) {
        if (auto kind = exclusiveKindOn(*list, date)) {
            return EntryEdit{false, false, excludedSchoolAssistanceMessage(*kind), std::nullopt};
        }
    }
    // The new class trip or overnight takes the date, so existing school assistance on it is
    // removed first.
    if (isExclusiveTwelveHourKind(assignment)) {
        removeSchoolAssistanceOn(*list, date);
    }
    std::optional<ResolvedSlot> slot;
    if (assignment == SCHOOL_ASSISTANCE) {
        // Only school assistance is prefilled; when the date has no slot the entry gets empty
        // times and stays unbound.
        slot = scheduleSlotForDate(state, date);
    }
    insertInDateOrder(*list, newEntry(newId(), date, assignment, slot));
    return EntryEdit{true, true, {}, std::nullopt};
}

EntryEdit changeEntryText(Json& state, std::string_view monthKey, std::string_view entryId,
                          EntryTextField field, const std::string& value) {
    auto editable = editableEntry(state, monthKey, entryId);
    if (!editable) {
        return {};
    }
    Json* list = &editable->list;
    Json* entry = &editable->entry;
    if (field == EntryTextField::Activity || field == EntryTextField::Note) {
        (*entry)[field == EntryTextField::Activity ? "activity" : "note"] = value;
        return EntryEdit{true, false, {}, std::nullopt};
    }

    std::string previousKind(textMember(*entry, "assignment"));
    // Recorded before the kind changes, because isBoundAutomaticScheduleEntry recognises school
    // assistance only.
    bool wasBound = isBoundAutomaticScheduleEntry(*entry);
    std::string date(textMember(*entry, "date"));
    if (value == SCHOOL_ASSISTANCE && previousKind != SCHOOL_ASSISTANCE) {
        // The refusal carries the old kind in restoredAssignment so the selector can be reset; the
        // entry itself is left out of the search.
        if (auto kind = exclusiveKindOn(*list, date, entry)) {
            return EntryEdit{false, false, excludedSchoolAssistanceMessage(*kind), previousKind};
        }
    }
    (*entry)["assignment"] = value;
    if (previousKind == SCHOOL_ASSISTANCE && value != SCHOOL_ASSISTANCE && wasBound) {
        releaseAutomaticScheduleBinding(*entry);
    }
    normalizeEntryForAssignmentChange(*entry, previousKind);
    if (isExclusiveTwelveHourKind(value)) {
        removeSchoolAssistanceOn(*list, date, entryId);
    }
    return EntryEdit{true, true, {}, std::nullopt};
}

EntryEdit changeEntryTimes(Json& state, std::string_view monthKey, std::string_view entryId,
                           const std::string& from, const std::string& to,
                           std::map<std::string, TimeDraft>& drafts) {
    auto editable = editableEntry(state, monthKey, entryId);
    if (!editable) {
        return {};
    }
    Json* entry = &editable->entry;
    std::string id(entryId);
    // The typed pair is kept as a draft first. It is erased only when the pair is stored, so the
    // two refusals below leave it in the map with changed false.
    drafts[id] = TimeDraft{from, to};
    // Two empty fields count as a stored pair and clear the times.
    if (from.empty() && to.empty()) {
        clearEntryTimes(*entry);
    } else if (from.empty() || to.empty()) {
        return EntryEdit{false, false, std::string(INCOMPLETE_PAIR_MESSAGE), std::nullopt};
    } else if (!isCompleteValidTimeRange(Json(from), Json(to))) {
        return EntryEdit{false, false, std::string(INVALID_PAIR_MESSAGE), std::nullopt};
    } else {
        (*entry)["from"] = from;
        (*entry)["to"] = to;
        (*entry)["pauseMinutes"] =
            numberJson(std::max(0.0, readNumber(memberOf(*entry, "pauseMinutes")).value_or(0.0)));
    }
    drafts.erase(id);
    // Storing times, cleared ones included, ends the timetable binding.
    if (isBoundAutomaticScheduleEntry(*entry)) {
        releaseAutomaticScheduleBinding(*entry);
    }
    return EntryEdit{true, true, {}, std::nullopt};
}

EntryEdit deleteEntry(Json& state, std::string_view monthKey, std::string_view entryId,
                      std::map<std::string, TimeDraft>& drafts) {
    if (isMonthReadOnly(state, monthKey)) {
        return {};
    }
    Json* list = monthEntries(state, monthKey, false);
    auto position = list != nullptr ? entryPosition(*list, entryId) : std::nullopt;
    if (!position) {
        return {};
    }
    // The entry is removed by position, and its draft goes with it.
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(*position));
    drafts.erase(std::string(entryId));
    return EntryEdit{true, true, {}, std::nullopt};
}

} // namespace taktwerk

// The editing rules of the day table: adding an entry (prefilled from the
// timetable for school assistance), changing its kind, activity or note, storing
// its time pair, and deleting it. Every function works on the entries of one month
// of the state record and does nothing while that month is read-only.
//
// Rules the user meets:
// - A "Schulassistenz" entry added on a school day is bound to the timetable (it
//   carries the planned times and hours); storing a time pair, or changing its kind
//   away from school assistance, releases the binding.
// - "Klassenfahrt" and "Übernachtung" exclude school assistance on their date.
// - A time pair is stored only when both times are complete and the end is after
//   the start; until then the typed values are kept as a draft of the session.
// - A changed kind clears the times it should not carry over (leave and sickness
//   never keep times; other work kinds drop inherited school-assistance times).
#pragma once

#include "app/viewState.h"
#include "calculations/json.h"
#include "calculations/rules/suggestions.h"
#include "calculations/scheduleCopy.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace taktwerk {

// The kinds of the quick-add menu "+ Abwesenheit", in menu order (more than the
// engine's paid-leave kinds: sickness and pupil absence are offered here too).
inline constexpr std::array<std::string_view, 9> ABSENCE_MENU_ASSIGNMENTS{
    "Urlaub",       "Urlaub flexibel", "Regenerationstag",
    "Sonderurlaub", "Krank",           "eigenes Kind krank",
    "Kind krank",   "Schüler krank",   "SbA",
};

// The kinds of the quick-add menu "+ Weitere Tätigkeit", in menu order.
inline constexpr std::array<std::string_view, 13> WORK_MENU_ASSIGNMENTS{
    "Fahrzeiten",
    "DB",
    "Fortbildung",
    "Vertretung",
    "Verfügungsstd./Transferz.",
    "Schulveranstaltung",
    "HPG",
    "Klassenfahrt",
    "Klassenfahrt Abreise",
    "Übernachtung",
    "Abw. Schul-Schülerbedingt",
    "Abweichung IA-bedingt",
    "Sonstiges",
};

inline constexpr std::string_view SCHOOL_ASSISTANCE = "Schulassistenz";
inline constexpr std::string_view INCOMPLETE_PAIR_MESSAGE =
    "Zeitpaar wird gespeichert, sobald Von und Bis vollständig ausgefüllt sind";
inline constexpr std::string_view INVALID_PAIR_MESSAGE =
    "Zeitpaar ist ungültig; Ende muss nach Beginn liegen";

// What an edit did.
struct EntryEdit {
    bool changed = false;  // the record changed: save it
    bool rerender = false; // the month view shows something else now
    std::string message;   // for the status line, when not empty
    // A kind selector to put back to this kind (a refused change).
    std::optional<std::string> restoredAssignment;
};

// "Klassenfahrt" and "Übernachtung": no school assistance on the same date.
bool isExclusiveTwelveHourKind(std::string_view assignment);
// School assistance whose times and hours still come from the timetable.
bool isBoundAutomaticScheduleEntry(const Json& entry);
void releaseAutomaticScheduleBinding(Json& entry);
void clearEntryTimes(Json& entry);
// Clears the times a kind change should not carry over from `previousKind`.
void normalizeEntryForAssignmentChange(Json& entry, std::string_view previousKind);

// Adds an entry of `assignment` on `date` (a date of the month). Refused with a
// message when school assistance meets a class-trip or overnight date.
EntryEdit addEntry(Json& state, std::string_view monthKey, std::string_view date, std::string_view assignment,
                   const IdGenerator& newId);

enum class EntryTextField { Assignment, Activity, Note };

// Stores a changed kind, activity or note of the entry `entryId` of the month.
EntryEdit changeEntryText(Json& state, std::string_view monthKey, std::string_view entryId,
                          EntryTextField field, const std::string& value);

// The row's two time fields as they are now: stored when they form a complete pair
// (or are both empty), else kept in `drafts` with the reason in the message.
EntryEdit changeEntryTimes(Json& state, std::string_view monthKey, std::string_view entryId,
                           const std::string& from, const std::string& to,
                           std::map<std::string, TimeDraft>& drafts);

EntryEdit deleteEntry(Json& state, std::string_view monthKey, std::string_view entryId,
                      std::map<std::string, TimeDraft>& drafts);

} // namespace taktwerk

// One pupil's block in a schedule period of the timetable view: the summary with
// the week totals and the conflict pill, lead and lag, and the two week templates
// with a row per weekday. The figures of these blocks are also sent on their own
// while the user types, so the fields keep their focus and the half-typed values.
//
// Element ids follow the positions of period and child: "schedule-0-1-evenWeek-Mo-from"
// is the "from" field of Monday in the even week of the second child of the first
// period. Every structural change (a period added or removed) renders the view whole.
#pragma once

#include "app/schedule/scheduleFigures.h"
#include "calculations/json.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

class Answer;
class HtmlBuilder;

// "schedule-<period>-<child>" followed by "-" and the part when one is given.
std::string scheduleChildElementId(std::size_t period, std::size_t child, std::string_view part = {});

// The key under which the open state of a child's block (`week` empty) or of one of
// its week templates is remembered.
std::string scheduleFoldKey(std::string_view periodId, std::string_view childId, std::string_view week);

// The child's block: a folding block, open at first, as are its even week and the
// odd week closed; `folds` holds the states the user chose since.
void renderScheduleChild(HtmlBuilder& html, const Json& period, std::size_t periodIndex,
                         std::size_t childIndex, const std::vector<ScheduleEditorConflict>& conflicts,
                         const std::map<std::string, bool>& folds);

// The live figures of the period in place: per child the summary (week totals,
// "Konflikt"), per week template its total, per weekday row the break note, the
// duration, the inherited times and note, and the conflict marking and note.
void refreshScheduleDerivedUi(const Json& state, std::size_t periodIndex, Answer& answer);

} // namespace taktwerk

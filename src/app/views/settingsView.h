// The master data view ("Stammdaten"): the profile fields of the page frame get
// their values (a field that has the focus keeps what is being typed), the weekday
// selector is drawn with its hint, and the pupil and contract-period lists are
// rendered. The sections on school years and on security render themselves.
#pragma once

#include <string>

namespace taktwerk {

class Controller;
class Answer;

// The id of the profile's weekday box 1 (Monday) .. 5 (Friday): "workWeekday3".
std::string workWeekdayBoxId(int weekday);

// Renders the whole view.
void renderSettings(Controller& controller, Answer& answer);

} // namespace taktwerk

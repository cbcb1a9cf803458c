// The month view ("Monatsnachweis"): the active month's buttons and settings, the
// summary strip, the message area, the day table (normal or compact, all days or
// only the relevant ones) and, in its second tab, the month sheet. Every figure
// comes from the month result; the view computes nothing of its own.
#pragma once

#include <string_view>

namespace taktwerk {

class Controller;
class Answer;

// Renders the whole view.
void renderMonth(Controller& controller, Answer& answer);

// After an edit of entries on `date`: the summary, the message area, the rows of
// that date and, when shown, the sheet. While only the relevant days are shown the
// whole view is rendered instead, since the edit may change which days those are.
void renderMonthAfterEdit(Controller& controller, Answer& answer, std::string_view date);

} // namespace taktwerk

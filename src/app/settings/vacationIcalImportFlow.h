// The vacation iCal import as the user goes through it: the chosen file is checked
// and read, the user is asked year by year whether an earlier import of a year is
// replaced, and once every answer is in, the imports are stored, saved at once and
// the view rendered. A refused file changes nothing and says why in the status
// line.
//
// The questions are confirm effects whose "then" (OK) and "cancel" (Cancel)
// both come back as the action "vacationIcalReplacement" with the import's id and
// the year asked; the request carries `confirmed` only for OK.
#pragma once

#include "calculations/json.h"
#include "security/result.h"

#include <string_view>

namespace taktwerk {

class Controller;

// The file chosen in the input importVacationIcal ({"name", "size", "text"}; the
// text is missing when the page did not send a file that large); null: nothing
// happens.
Status startVacationIcalImport(Controller& controller, const Json& file);

// The answer to the replacement question for `year` of the waiting import `importId`:
// `replace` true keeps the new calendar, false the earlier import.
void answerVacationIcalReplacement(Controller& controller, std::string_view importId, int year, bool replace);

} // namespace taktwerk

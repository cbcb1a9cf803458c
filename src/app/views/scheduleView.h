// The timetable view ("Stundenplan"): the certificate end time and days, and the
// schedule periods with each pupil's even and odd week.
#pragma once

namespace taktwerk {

class Controller;
class Answer;

// Renders the whole view.
void renderSchedule(Controller& controller, Answer& answer);

} // namespace taktwerk

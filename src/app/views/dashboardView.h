// The dashboard ("Übersicht"): the balance cards of the active month, the set-up
// strip, the works-agreement leave panel and the year panel with its summary, the
// forecast of the year if worked as planned, and the thirteen-month table. All of
// it is computed from the record on every render.
#pragma once

namespace taktwerk {

class Controller;
class Answer;

// Renders the whole view.
void renderDashboard(Controller& controller, Answer& answer);

} // namespace taktwerk

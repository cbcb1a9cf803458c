// The master data view ("Stammdaten"): the profile, the pupils and the contract
// periods.
#pragma once

namespace taktwerk {

class Controller;
class Answer;

// Renders the whole view.
void renderSettings(Controller& controller, Answer& answer);

} // namespace taktwerk

// The section "Sicherheit und Wiederherstellung" at the end of the master data
// view: four cards (password, recovery key, security questions, user data) and
// below them the editor area #securityEditor, which holds at most one editor: the
// password change, the recovery phrase shown once, or the security questions, each
// with the status line #securityStatus. Password and answer fields are always
// rendered empty: nothing typed is ever sent back to the page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace taktwerk {

class Answer;
class Controller;
class HtmlBuilder;

// What the cards show: which recovery ways are set up.
struct SecuritySetup {
    bool hasRecoveryKey = false;
    bool hasRecoveryQuestions = false;
};

// A message of the security status line; a failure is shown in red, a success in green.
struct SecurityMessage {
    std::string text;
    bool failure = true;
};

// The set-up as stored; nothing set up when the store cannot be read.
SecuritySetup readSecuritySetup(Controller& controller);

// Rebuilds the section: the cards and an empty editor area (only the status line
// with `message`, when given). A recovery phrase still held is wiped.
void renderSecuritySettings(Controller& controller, Answer& answer,
                            const std::optional<SecurityMessage>& message = std::nullopt);

// Puts an editor into the editor area, replacing the one open before (the cards
// are drawn afresh with it).
void renderSecurityEditor(Controller& controller, Answer& answer, const HtmlBuilder& editor);
// The editor "Passwort ändern" with its three masked fields.
HtmlBuilder changePasswordEditorHtml();
// The panel that shows a new recovery phrase once.
HtmlBuilder recoveryKeyPanelHtml(std::string_view phrase);
// The editor "Sicherheitsfragen einrichten" with three empty question/answer pairs.
HtmlBuilder recoveryQuestionsEditorHtml();

// The status line of the editor area.
void renderSecurityStatus(Answer& answer, const SecurityMessage& message);
// While key derivation runs the section is marked busy and its buttons wait.
void renderSecurityBusy(Answer& answer, bool busy);

// The text file "Taktwerk-Wiederherstellungsschluessel.txt": a short German text
// with the phrase and the date it was made on (YYYY-MM-DD).
inline constexpr const char* RECOVERY_KEY_FILE_NAME = "Taktwerk-Wiederherstellungsschluessel.txt";
std::string recoveryKeyFileText(std::string_view phrase, std::string_view isoDate);

} // namespace taktwerk

/*
 * Sets the changing texts, visibility and fields of the authentication overlay for set-up, unlock
 * and the two recovery forms. Each function writes region contents, hidden flags, attributes and
 * effects into an Answer rather than returning markup. The start form and the recovery form both
 * reset the status line and the confirmation field, so switching between them leaves no stale
 * input behind. The recovery forms are built from the AuthStatus, which supplies the security
 * questions and says whether a key or questions are set up. The warning block is assembled by
 * renderAuthRecoveryNotice with one of three long texts.
 */
#include "app/views/authOverlay.h"

#include "app/htmlBuilder.h"

namespace taktwerk {

namespace {

// The long text of the warning block on the unlock form.
constexpr const char* UNLOCK_NOTICE =
    "Wiederherstellungsschlüssel und Sicherheitsfragen können nach dem Entsperren unter Stammdaten > "
    "Sicherheit und Wiederherstellung eingerichtet oder geändert werden. Wenn Passwort und eingerichtete "
    "Wiederherstellung verloren gehen, sind die verschlüsselten Daten endgültig verloren.";
// The long text of the warning block when the first password is being set.
constexpr const char* SETUP_NOTICE =
    "Lege jetzt das Passwort fest. Wiederherstellungsschlüssel und Sicherheitsfragen können anschließend "
    "unter Stammdaten > Sicherheit und Wiederherstellung eingerichtet werden. Ohne Passwort oder "
    "Wiederherstellung sind die Daten endgültig verloren.";
// The long text of the warning block on both recovery forms.
constexpr const char* RECOVERY_NOTICE =
    "Nach erfolgreicher Wiederherstellung wird ein neues Passwort gesetzt. "
    "Ohne passende Wiederherstellung sind die Daten endgültig verloren.";

// The input sits inside its label, so the label needs no for attribute; "new-password" asks the
// browser not to fill in a saved password.
void passwordField(HtmlBuilder& html, std::string_view id, std::string_view name, std::string_view label) {
    html.open("label", {{"class", "field"}})
        .text(label)
        .voidElement("input", {{"id", std::string(id)},
                               {"name", std::string(name)},
                               {"type", "password"},
                               {"autocomplete", "new-password"}})
        .close();
}

// The key mode gives one multi-line field; otherwise one text field per security question,
// numbered from 0. For example, three questions give ids authRecoveryAnswer0 to
// authRecoveryAnswer2 and names answer0 to answer2.
std::string recoveryFields(RecoveryMode mode, const AuthStatus& status) {
    HtmlBuilder html;
    if (mode == RecoveryMode::Key) {
        html.open("label", {{"class", "field"}})
            .text("Wiederherstellungsschlüssel")
            .element("textarea",
                     {{"id", "authRecoveryKey"},
                      {"name", "recoveryKey"},
                      {"rows", "3"},
                      {"autocomplete", "off"},
                      {"spellcheck", "false"}},
                     "")
            .close();
    } else {
        for (std::size_t index = 0; index < status.questions.size(); ++index) {
            std::string number = std::to_string(index);
            html.open("label", {{"class", "field"}})
                .text(status.questions[index])
                .voidElement("input", {{"id", "authRecoveryAnswer" + number},
                                       {"name", "answer" + number},
                                       {"type", "text"},
                                       {"autocomplete", "off"}})
                .close();
        }
    }
    // Both modes end with the new password and its repetition, because a successful recovery sets
    // a new password.
    passwordField(html, "authNewPassword", "newPassword", "Neues Passwort");
    passwordField(html, "authNewPasswordConfirm", "newPasswordConfirm", "Neues Passwort wiederholen");
    // The link back to the password form carries its action as data-action, so the page routes the
    // click by that attribute.
    html.element("button",
                 {{"type", "button"},
                  {"id", "backToPasswordAuth"},
                  {"class", "link"},
                  {"data-action", "backToPasswordAuth"}},
                 "zur Passwort-Eingabe");
    return html.str();
}

} // namespace

std::string renderAuthRecoveryNotice(std::string_view longText) {
    HtmlBuilder html;
    html.open("div", {{"class", "auth-notice"}})
        .open("p")
        .element("strong", {}, "Wiederherstellung absichern")
        .text(" Ohne Passwort oder eingerichtete Wiederherstellung können verschlüsselte Daten endgültig "
              "verloren gehen.")
        .close()
        .open("details")
        .element("summary", {}, "Mehr erfahren")
        .element("p", {}, longText)
        .close()
        .close();
    return html.str();
}

// Only AuthMode::Setup counts as set-up; every other mode gets the unlock texts.
void renderAuthStart(const AuthStatus& status, Answer& answer) {
    bool setup = status.mode == AuthMode::Setup;
    answer.setRegion("authIntro",
                     escapeHtml(setup ? "Beim ersten Start Passwort festlegen" : "Willkommen zurück"));
    answer.setRegion("authSubmit", escapeHtml(setup ? "Passwort festlegen" : "Entsperren"));
    answer.setRegion("authConfirmText", escapeHtml("Passwort wiederholen"));
    // The repetition field is shown only when the first password is being set.
    answer.setHidden("authConfirmLabel", !setup);
    answer.setHidden("authPasswordLabel", false);
    answer.setRegion("authRecoveryNotice", renderAuthRecoveryNotice(setup ? SETUP_NOTICE : UNLOCK_NOTICE));
    bool anyRecovery = status.hasRecoveryKey || status.hasRecoveryQuestions;
    // The recovery choice stays hidden during set-up and when neither a key nor questions exist.
    // Each of its two buttons is hidden on its own when that method is missing.
    answer.setHidden("authRecoveryChoice", setup || !anyRecovery);
    answer.setHidden("showRecoveryKeyAuth", !status.hasRecoveryKey);
    answer.setHidden("showRecoveryQuestionsAuth", !status.hasRecoveryQuestions);
    // Emptying and hiding the recovery fields removes a recovery form shown before.
    answer.setRegion("authRecoveryFields", "");
    answer.setHidden("authRecoveryFields", true);
    answer.addEffect(setValueEffect("authPasswordConfirm", ""));
    renderAuthMessage("", answer);
    // Focus goes to the password field so the user can type at once.
    answer.addEffect(focusEffect("authPassword"));
}

void renderRecoveryForm(RecoveryMode mode, const AuthStatus& status, Answer& answer) {
    // Both password labels are hidden because the recovery form brings its own new-password
    // fields.
    answer.setHidden("authPasswordLabel", true);
    answer.setHidden("authConfirmLabel", true);
    answer.addEffect(setValueEffect("authPasswordConfirm", ""));
    answer.setRegion("authRecoveryFields", recoveryFields(mode, status));
    answer.setHidden("authRecoveryFields", false);
    renderAuthMessage("", answer);
    answer.setRegion("authRecoveryNotice", renderAuthRecoveryNotice(RECOVERY_NOTICE));
    answer.setRegion("authIntro",
                     escapeHtml(mode == RecoveryMode::Key ? "Mit Wiederherstellungsschlüssel entsperren"
                                                          : "Mit Sicherheitsfragen entsperren"));
    answer.setRegion("authSubmit", escapeHtml("Wiederherstellen"));
    // Focus goes to the key field or to the first answer field, matching the ids that
    // recoveryFields writes.
    answer.addEffect(focusEffect(mode == RecoveryMode::Key ? "authRecoveryKey" : "authRecoveryAnswer0"));
}

// Every change made for busy is undone for not busy, so the two calls can alternate freely.
void renderAuthBusy(bool busy, Answer& answer) {
    answer.setClass("authForm", "is-busy", busy);
    if (busy) {
        answer.setAttribute("authSubmit", "disabled", "");
        answer.setAttribute("authForm", "aria-busy", "true");
    } else {
        answer.removeAttribute("authSubmit", "disabled");
        answer.removeAttribute("authForm", "aria-busy");
    }
}

void renderAuthMessage(std::string_view message, Answer& answer) {
    // The message is escaped, so text from a flow cannot add markup.
    answer.setRegion("authStatus", escapeHtml(message));
}

// The password values are cleared through effects, while the recovery fields go as a region that
// is emptied and hidden.
void clearAuthFields(Answer& answer) {
    answer.addEffect(setValueEffect("authPassword", ""));
    answer.addEffect(setValueEffect("authPasswordConfirm", ""));
    answer.setRegion("authRecoveryFields", "");
    answer.setHidden("authRecoveryFields", true);
}

} // namespace taktwerk

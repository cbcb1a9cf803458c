/*
 * Builds the security section of the master data view as the single region "securitySettings".
 * renderSection joins the four cards, drawn from readSecuritySetup, with the editor area. Both
 * renderSecuritySettings and renderSecurityEditor go through renderSection, so the cards are drawn
 * afresh every time an editor opens. Each editor builder returns an HtmlBuilder that ends in an
 * empty status line. renderSecurityStatus and renderSecurityBusy later change that line and the
 * section's marks in place without a rebuild. renderSecuritySettings wipes the held recovery
 * phrase and its date before drawing.
 */
#include "app/views/securitySettingsView.h"

#include "app/answer.h"
#include "app/controller.h"
#include "app/htmlBuilder.h"
#include "calculations/formatting.h"
#include "security/authFlows.h"

#include <vector>

namespace taktwerk {

namespace {

// Ids of the editor area and of the status line, which each editor carries as its last element.
constexpr const char* EDITOR_ID = "securityEditor";
constexpr const char* STATUS_ID = "securityStatus";

// A card button: `id` becomes the element id, `action` its data-action, `label` its text. A null
// `className` is passed as "" with false as the class attribute's third value.
struct CardButton {
    const char* id;
    const char* action;
    const char* label;
    const char* className = nullptr;
};

// A card's status: "aktiv" or "eingerichtet" as a green pill, "nicht eingerichtet"
// as an amber one; the danger card names what it deletes instead.
enum class CardStatus { Active, Open, Description };

// The title id is "securityCard" plus `key` (e.g. "securityCardPassword"), and it names the card
// group through aria-labelledby. The Description kind adds "is-danger" and shows `status` as plain
// text. The other kinds put it in a pill, "is-ok" for Active and "is-open" for Open.
void card(HtmlBuilder& html, const char* key, const char* title, CardStatus kind, const char* status,
          const std::vector<CardButton>& buttons) {
    std::string titleId = std::string("securityCard") + key;
    bool danger = kind == CardStatus::Description;
    html.open("div", {{"class", danger ? "security-card is-danger" : "security-card"},
                      {"role", "group"},
                      {"aria-labelledby", titleId}});
    html.element("h4", {{"id", titleId}}, title);
    if (danger) {
        html.element("p", {{"class", "security-card-text"}}, status);
    } else {
        html.open("p", {{"class", "security-card-status"}})
            .element("span",
                     {{"class", kind == CardStatus::Active ? "status-pill is-ok" : "status-pill is-open"}},
                     status)
            .close();
    }
    html.open("div", {{"class", "security-card-actions"}});
    for (const CardButton& button : buttons) {
        html.element("button",
                     {{"type", "button"},
                      {"id", button.id},
                      {"class", button.className ? button.className : "", button.className != nullptr},
                      {"data-action", button.action}},
                     button.label);
    }
    // The first close ends the actions row, the second ends the card.
    html.close();
    html.close();
}

// The password card is always shown as active. The recovery key button reads "neu erzeugen" once a
// key exists. The questions card gains a second button, "deaktivieren", only when questions are
// set up.
std::string cardsHtml(const SecuritySetup& setup) {
    HtmlBuilder html;
    html.open("div", {{"class", "security-grid"}});
    card(html, "Password", "Passwort", CardStatus::Active, "aktiv",
         {{"changePassword", "renderChangePasswordEditor", "Passwort ändern"}});
    card(html, "RecoveryKey", "Wiederherstellungsschlüssel",
         setup.hasRecoveryKey ? CardStatus::Active : CardStatus::Open,
         setup.hasRecoveryKey ? "eingerichtet" : "nicht eingerichtet",
         {{"createRecoveryKey", "createRecoveryKey", setup.hasRecoveryKey ? "neu erzeugen" : "erzeugen"}});
    std::vector<CardButton> questionButtons{{"editRecoveryQuestions", "renderRecoveryQuestionsEditor",
                                             setup.hasRecoveryQuestions ? "ändern" : "einrichten"}};
    if (setup.hasRecoveryQuestions) {
        questionButtons.push_back({"disableRecoveryQuestions", "disableRecoveryQuestions", "deaktivieren"});
    }
    card(html, "Questions", "Sicherheitsfragen",
         setup.hasRecoveryQuestions ? CardStatus::Active : CardStatus::Open,
         setup.hasRecoveryQuestions ? "eingerichtet" : "nicht eingerichtet", questionButtons);
    card(html, "UserData", "Nutzerdaten", CardStatus::Description,
         "Stammdaten, Kinder, Verträge, Stundenplan, Monatsdaten und Einträge löschen",
         {{"resetUserData", "resetUserData", "Alle Nutzerdaten löschen", "danger"}});
    html.close();
    return html.str();
}

// Without a message the line has only the class "security-status" and empty text; a message adds "
// is-error" or " is-ok" according to `failure`.
void statusLine(HtmlBuilder& html, const std::optional<SecurityMessage>& message) {
    std::string className = "security-status";
    if (message) {
        className += message->failure ? " is-error" : " is-ok";
    }
    html.element("p", {{"id", STATUS_ID}, {"class", className}, {"role", "status"}},
                 message ? std::string_view(message->text) : std::string_view());
}

// The input gets the same id and name and no value attribute, so it always renders empty.
void maskedField(HtmlBuilder& html, const char* id, const char* label, const char* autocomplete) {
    html.open("label", {{"class", "field"}})
        .text(label)
        .voidElement("input",
                     {{"type", "password"}, {"id", id}, {"name", id}, {"autocomplete", autocomplete}})
        .close();
}

} // namespace

// A missing store gives both flags false, and so does a status that readAuthStatus cannot deliver.
SecuritySetup readSecuritySetup(Controller& controller) {
    SecuritySetup setup;
    if (controller.store() == nullptr) {
        return setup;
    }
    auto status = readAuthStatus(*controller.store());
    if (status) {
        setup.hasRecoveryKey = status->hasRecoveryKey;
        setup.hasRecoveryQuestions = status->hasRecoveryQuestions;
    }
    return setup;
}

// The section with `editor` in the editor area. The whole section is one region,
// so an answer never holds an editor area that a rebuild of the section in the
// same answer would empty again.
void renderSection(Controller& controller, Answer& answer, const HtmlBuilder& editor) {
    HtmlBuilder html;
    html.open("div", {{"id", EDITOR_ID}, {"class", "security-editor"}}).append(editor).close();
    // Cards and editor area go into one string so that one setRegion replaces both, cards first.
    answer.setRegion("securitySettings", cardsHtml(readSecuritySetup(controller)) + html.str());
}

void renderSecuritySettings(Controller& controller, Answer& answer,
                            const std::optional<SecurityMessage>& message) {
    // Every rebuild closes the editor; a phrase shown there is gone with it.
    controller.viewState().recoveryPhrase.clear();
    controller.viewState().recoveryPhraseDate.clear();
    HtmlBuilder status;
    // Without a message the editor area is left completely empty, with no status line either.
    if (message) {
        statusLine(status, message);
    }
    renderSection(controller, answer, status);
}

void renderSecurityEditor(Controller& controller, Answer& answer, const HtmlBuilder& editor) {
    renderSection(controller, answer, editor);
}

HtmlBuilder changePasswordEditorHtml() {
    HtmlBuilder html;
    html.open("form", {{"id", "changePasswordForm"},
                       {"class", "security-form"},
                       {"data-action", "changePassword"},
                       {"aria-labelledby", "changePasswordTitle"}});
    html.element("h4", {{"id", "changePasswordTitle"}}, "Passwort ändern");
    html.open("div", {{"class", "security-fields"}});
    maskedField(html, "currentPassword", "Aktuelles Passwort", "current-password");
    maskedField(html, "newPassword", "Neues Passwort", "new-password");
    maskedField(html, "newPasswordConfirm", "Neues Passwort wiederholen", "new-password");
    html.close();
    html.open("div", {{"class", "security-form-actions"}})
        .element("button", {{"type", "submit"}, {"id", "saveNewPassword"}, {"class", "primary"}},
                 "Passwort speichern")
        .close();
    // An empty status line, so renderSecurityStatus has an element with STATUS_ID to fill while
    // this form is open.
    statusLine(html, std::nullopt);
    html.close();
    return html;
}

// The phrase is set as the element's text, and translate="no" keeps page translation from altering
// it. The two buttons send "downloadRecoveryKey" and "recoveryKeyDone".
HtmlBuilder recoveryKeyPanelHtml(std::string_view phrase) {
    HtmlBuilder html;
    html.open("div",
              {{"class", "security-form"}, {"role", "group"}, {"aria-labelledby", "recoveryKeyTitle"}});
    html.element("h4", {{"id", "recoveryKeyTitle"}}, "Wiederherstellungsschlüssel");
    html.element(
        "p", {{"class", "danger-note"}},
        "Diesen Schlüssel jetzt notieren oder ausdrucken. Wenn Passwort und Wiederherstellung verloren "
        "gehen, sind die verschlüsselten Daten endgültig verloren.");
    html.element("p", {{"id", "recoveryPhrase"}, {"class", "recovery-phrase"}, {"translate", "no"}}, phrase);
    html.open("div", {{"class", "security-form-actions"}})
        .element("button",
                 {{"type", "button"}, {"id", "downloadRecoveryKey"}, {"data-action", "downloadRecoveryKey"}},
                 "Als Textdatei speichern")
        .element("button",
                 {{"type", "button"},
                  {"id", "recoveryKeyDone"},
                  {"class", "primary"},
                  {"data-action", "recoveryKeyDone"}},
                 "Ich habe den Schlüssel gesichert")
        .close();
    statusLine(html, std::nullopt);
    html.close();
    return html;
}

HtmlBuilder recoveryQuestionsEditorHtml() {
    HtmlBuilder html;
    html.open("form", {{"id", "recoveryQuestionsForm"},
                       {"class", "security-form"},
                       {"data-action", "saveRecoveryQuestions"},
                       {"aria-labelledby", "recoveryQuestionsTitle"}});
    html.element("h4", {{"id", "recoveryQuestionsTitle"}}, "Sicherheitsfragen einrichten");
    html.element(
        "p", {{"class", "note"}},
        "Nutze Fragen und Antworten, die andere Personen nicht erraten können. Alle drei Antworten werden "
        "zur Wiederherstellung benötigt und brauchen mindestens 6 Zeichen.");
    // Three pairs; for n = 2 the ids are "recoveryQuestion2" and "recoveryAnswer2", and the names
    // are "question2" and "answer2". No field gets a value, so the pairs always start empty.
    for (int number = 1; number <= 3; ++number) {
        std::string n = std::to_string(number);
        html.open("div", {{"class", "security-fields question-pair"}});
        html.open("label", {{"class", "field"}})
            .text("Frage " + n)
            .voidElement("input", {{"type", "text"},
                                   {"id", "recoveryQuestion" + n},
                                   {"name", "question" + n},
                                   {"placeholder", "eigene Frage"},
                                   {"autocomplete", "off"}})
            .close();
        html.open("label", {{"class", "field"}})
            .text("Antwort " + n)
            .voidElement("input", {{"type", "text"},
                                   {"id", "recoveryAnswer" + n},
                                   {"name", "answer" + n},
                                   {"autocomplete", "off"},
                                   {"spellcheck", "false"}})
            .close();
        html.close();
    }
    html.open("div", {{"class", "security-form-actions"}})
        .element("button", {{"type", "submit"}, {"id", "saveRecoveryQuestions"}, {"class", "primary"}},
                 "Sicherheitsfragen speichern")
        .close();
    statusLine(html, std::nullopt);
    html.close();
    return html;
}

// The text is escaped before it replaces the line's content. Empty text clears both classes
// whatever `failure` says: {"", true} sets neither "is-error" nor "is-ok", while {"Fehler", true}
// sets only "is-error".
void renderSecurityStatus(Answer& answer, const SecurityMessage& message) {
    answer.setRegion(STATUS_ID, escapeHtml(message.text));
    answer.setClass(STATUS_ID, "is-error", message.failure && !message.text.empty());
    answer.setClass(STATUS_ID, "is-ok", !message.failure && !message.text.empty());
}

// Busy adds the class and aria-busy="true" to the section. Not busy removes both again, rather
// than setting aria-busy to "false".
void renderSecurityBusy(Answer& answer, bool busy) {
    answer.setClass("securitySettings", "is-busy", busy);
    if (busy) {
        answer.setAttribute("securitySettings", "aria-busy", "true");
    } else {
        answer.removeAttribute("securitySettings", "aria-busy");
    }
}

// The date line appears only when `isoDate` is not empty, and formatDate turns it into display
// form. The phrase stands on its own line between blank lines, followed by the fixed instructions.
std::string recoveryKeyFileText(std::string_view phrase, std::string_view isoDate) {
    std::string text = "Taktwerk – Wiederherstellungsschlüssel\n\n";
    if (!isoDate.empty()) {
        text += "Erzeugt am " + formatDate(isoDate) + ".\n\n";
    }
    text += std::string(phrase) + "\n\n";
    text +=
        "Mit diesem Schlüssel lassen sich die verschlüsselten Daten wieder öffnen, wenn das Passwort "
        "vergessen wurde: beim Entsperren „Wiederherstellungsschlüssel verwenden“ wählen, den Schlüssel "
        "eingeben und ein neues Passwort festlegen.\n\n"
        "Wer diesen Schlüssel kennt, kann die Daten öffnen. Die Datei sicher und getrennt vom Computer "
        "aufbewahren (zum Beispiel ausgedruckt) und hier nicht liegen lassen. Ein neu erzeugter Schlüssel "
        "ersetzt diesen; dieser gilt dann nicht mehr.\n";
    return text;
}

} // namespace taktwerk

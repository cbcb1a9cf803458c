// The actions of the security section of the master data view. Key derivation
// (password change, recovery key, security questions) runs on the session's worker;
// its outcome reaches the page through the poll. The typed secrets are wiped once
// the work is done and are never written into an answer.
//
// Requests:
//   renderChangePasswordEditor, renderRecoveryQuestionsEditor   open an editor
//   changePassword          fields currentPassword, newPassword, newPasswordConfirm
//   createRecoveryKey       makes a key; the page then asks for it (showRecoveryKey)
//   showRecoveryKey         the panel with the phrase, while the core still holds it
//   downloadRecoveryKey     the phrase as a text file
//   recoveryKeyDone         closes the panel; the phrase is wiped
//   saveRecoveryQuestions   fields question1..3, answer1..3
//   disableRecoveryQuestions   asks first; the answer repeats it with confirmed
//   resetUserData           asks (confirm), then args.step "prompt" asks for the word,
//                           then args.step "typed" with the typed value (none: cancelled)
#include "app/actions.h"
#include "app/controller.h"
#include "app/htmlBuilder.h"
#include "app/session.h"
#include "app/settings/userDataReset.h"
#include "app/views/securitySettingsView.h"
#include "security/authMeta.h"
#include "security/securitySettings.h"

#include <memory>
#include <string>
#include <vector>

namespace taktwerk {

namespace {

constexpr const char* DISABLE_QUESTIONS_QUESTION =
    "Sicherheitsfragen deaktivieren? Danach ist dieser Wiederherstellungsweg nicht mehr verfügbar.";
constexpr const char* PASSWORD_CHANGED = "Passwort geändert";
constexpr const char* QUESTIONS_SAVED = "Sicherheitsfragen gespeichert";

// Texts typed into a security form, wiped when the last holder lets go of them.
struct TypedSecrets {
    std::vector<std::string> texts;
    TypedSecrets() = default;
    TypedSecrets(const TypedSecrets&) = delete;
    TypedSecrets& operator=(const TypedSecrets&) = delete;
    ~TypedSecrets() {
        for (std::string& text : texts) {
            wipeText(text);
        }
    }
};

std::string fieldText(const Json& fields, const std::string& name) {
    auto field = fields.find(name);
    return field != fields.end() && field->is_string() ? field->get<std::string>() : std::string();
}

SecurityMessage failure(const Status& status, const char* fallback) {
    return SecurityMessage{status.error().empty() ? fallback : status.error(), true};
}

// The session that runs key work, or nothing (without a store): then the store's
// problem is shown in the security status line.
Session* keySession(Controller& controller, const char* fallback) {
    Session* session = controller.session();
    if (session == nullptr) {
        renderSecurityStatus(
            controller.answer(),
            SecurityMessage{controller.storeError().empty() ? std::string(fallback) : controller.storeError(),
                            true});
    }
    return session;
}

// Starts key work; the section waits (busy) until its outcome is shown.
void startKeyWork(Controller& controller, Session& session, Session::KeyWork work) {
    if (session.runKeyWork(std::move(work))) {
        renderSecurityBusy(controller.answer(), true);
    }
}

void closeEditor(Controller& controller) {
    controller.viewState().recoveryPhrase.clear();
    controller.viewState().recoveryPhraseDate.clear();
}

Status openChangePasswordEditor(Controller& controller, const ActionRequest&) {
    closeEditor(controller);
    renderSecurityEditor(controller, controller.answer(), changePasswordEditorHtml());
    controller.addEffect(focusEffect("currentPassword"));
    return {};
}

Status changePasswordAction(Controller& controller, const ActionRequest& request) {
    if (!request.fields.is_object()) {
        return missingArgument("fields");
    }
    Session* session = keySession(controller, PASSWORD_CHANGE_FAILED_MESSAGE);
    if (session == nullptr || session->isKeyWorkRunning()) {
        return {};
    }
    auto typed = std::make_shared<TypedSecrets>();
    for (const char* name : {"currentPassword", "newPassword", "newPasswordConfirm"}) {
        typed->texts.push_back(fieldText(request.fields, name));
    }
    // The new password is judged first, before anything is derived.
    if (Status valid = validateNewPassword(typed->texts[1], typed->texts[2]); !valid) {
        renderSecurityStatus(controller.answer(), failure(valid, PASSWORD_CHANGE_FAILED_MESSAGE));
        return {};
    }
    renderSecurityStatus(controller.answer(), SecurityMessage{"", false});
    startKeyWork(
        controller, *session, [typed](LocalStore& store, const SecretBytes& key) -> Session::KeyWorkDone {
            Status changed = changePassword(store, key, typed->texts[0], typed->texts[1], typed->texts[2]);
            return [changed](Controller& controller) {
                Answer& answer = controller.answer();
                renderSecurityBusy(answer, false);
                if (!changed) {
                    renderSecurityStatus(answer, failure(changed, PASSWORD_CHANGE_FAILED_MESSAGE));
                    return;
                }
                renderSecurityStatus(answer, SecurityMessage{PASSWORD_CHANGED, false});
                // The editor stays open; what was typed does not stay in it.
                for (const char* id : {"currentPassword", "newPassword", "newPasswordConfirm"}) {
                    answer.addEffect(setValueEffect(id, "", true));
                }
            };
        });
    return {};
}

Status createRecoveryKeyAction(Controller& controller, const ActionRequest&) {
    Session* session = keySession(controller, RECOVERY_KEY_FAILED_MESSAGE);
    if (session == nullptr || session->isKeyWorkRunning()) {
        return {};
    }
    closeEditor(controller);
    renderSecurityEditor(controller, controller.answer(), HtmlBuilder());
    std::string createdAt = isoTimestamp(controller.clock().now());
    std::string createdOn = localIsoDate(controller.clock().now());
    startKeyWork(
        controller, *session,
        [createdAt, createdOn](LocalStore& store, const SecretBytes& key) -> Session::KeyWorkDone {
            auto created = std::make_shared<Result<SecretText>>(createRecoveryKey(store, key, createdAt));
            return [created, createdOn](Controller& controller) {
                Answer& answer = controller.answer();
                renderSecurityBusy(answer, false);
                if (!*created) {
                    std::string message =
                        created->error().empty() ? RECOVERY_KEY_FAILED_MESSAGE : created->error();
                    renderSecuritySettings(controller, answer, SecurityMessage{message, true});
                    return;
                }
                // The phrase goes to the page in the answer to the page's own
                // request, never in a background answer that the poll keeps.
                controller.viewState().recoveryPhrase = std::move(created->value());
                controller.viewState().recoveryPhraseDate = createdOn;
                answer.addEffect(Json{{"type", "request"}, {"request", {{"action", "showRecoveryKey"}}}});
            };
        });
    return {};
}

Status showRecoveryKeyAction(Controller& controller, const ActionRequest&) {
    ViewState& view = controller.viewState();
    if (view.recoveryPhrase.empty()) {
        return {};
    }
    if (view.activeView != "settings") {
        // The user went to another page while the key was made: the phrase is shown
        // once, so the master data page comes back for it. Its rendering closes the
        // editor area, and with it the phrase, which is therefore kept aside.
        SecretText phrase = std::move(view.recoveryPhrase);
        std::string date = view.recoveryPhraseDate;
        controller.switchView("settings");
        view.recoveryPhrase = std::move(phrase);
        view.recoveryPhraseDate = std::move(date);
    }
    renderSecurityEditor(controller, controller.answer(), recoveryKeyPanelHtml(view.recoveryPhrase.text()));
    controller.addEffect(focusEffect("recoveryKeyDone"));
    return {};
}

Status downloadRecoveryKeyAction(Controller& controller, const ActionRequest&) {
    const ViewState& view = controller.viewState();
    if (view.recoveryPhrase.empty()) {
        return {};
    }
    controller.addEffect(
        downloadEffect(RECOVERY_KEY_FILE_NAME, "text/plain;charset=utf-8",
                       recoveryKeyFileText(view.recoveryPhrase.text(), view.recoveryPhraseDate)));
    return {};
}

Status recoveryKeyDoneAction(Controller& controller, const ActionRequest&) {
    renderSecuritySettings(controller, controller.answer());
    return {};
}

Status openRecoveryQuestionsEditor(Controller& controller, const ActionRequest&) {
    closeEditor(controller);
    renderSecurityEditor(controller, controller.answer(), recoveryQuestionsEditorHtml());
    controller.addEffect(focusEffect("recoveryQuestion1"));
    return {};
}

Status saveRecoveryQuestionsAction(Controller& controller, const ActionRequest& request) {
    if (!request.fields.is_object()) {
        return missingArgument("fields");
    }
    Session* session = keySession(controller, QUESTIONS_FAILED_MESSAGE);
    if (session == nullptr || session->isKeyWorkRunning()) {
        return {};
    }
    std::vector<std::string> questions;
    auto answers = std::make_shared<TypedSecrets>();
    for (int number = 1; number <= 3; ++number) {
        questions.push_back(fieldText(request.fields, "question" + std::to_string(number)));
        answers->texts.push_back(fieldText(request.fields, "answer" + std::to_string(number)));
    }
    if (Status valid = validateRecoveryQuestions(questions, answers->texts); !valid) {
        renderSecurityStatus(controller.answer(), failure(valid, QUESTIONS_FAILED_MESSAGE));
        return {};
    }
    renderSecurityStatus(controller.answer(), SecurityMessage{"", false});
    std::string createdAt = isoTimestamp(controller.clock().now());
    startKeyWork(
        controller, *session,
        [questions, answers, createdAt](LocalStore& store, const SecretBytes& key) -> Session::KeyWorkDone {
            Status saved = saveRecoveryQuestions(store, key, questions, answers->texts, createdAt);
            return [saved](Controller& controller) {
                Answer& answer = controller.answer();
                renderSecurityBusy(answer, false);
                if (!saved) {
                    renderSecurityStatus(answer, failure(saved, QUESTIONS_FAILED_MESSAGE));
                    return;
                }
                // The section is rebuilt (the editor closes); the message stays
                // in the status line of the empty editor area.
                renderSecuritySettings(controller, answer, SecurityMessage{QUESTIONS_SAVED, false});
            };
        });
    return {};
}

Status disableRecoveryQuestionsAction(Controller& controller, const ActionRequest& request) {
    if (!request.confirmed) {
        controller.addEffect(confirmEffect(DISABLE_QUESTIONS_QUESTION, Json{{"action", request.action}}));
        return {};
    }
    Session* session = keySession(controller, QUESTIONS_DISABLE_FAILED_MESSAGE);
    // While key work runs it writes the metadata itself; it must not be overtaken.
    if (session == nullptr || session->isKeyWorkRunning() || controller.store() == nullptr) {
        return {};
    }
    Status disabled = disableRecoveryQuestions(*controller.store());
    if (!disabled) {
        renderSecuritySettings(controller, controller.answer(),
                               failure(disabled, QUESTIONS_DISABLE_FAILED_MESSAGE));
        return {};
    }
    renderSecuritySettings(controller, controller.answer());
    return {};
}

Status resetUserDataAction(Controller& controller, const ActionRequest& request) {
    auto step = request.argument("step");
    if (!step || !request.confirmed) {
        controller.addEffect(
            confirmEffect(RESET_QUESTION, Json{{"action", request.action}, {"args", {{"step", "prompt"}}}}));
        return {};
    }
    if (*step == "prompt") {
        // The page sends the typed word; a cancelled prompt sends none.
        Json effect =
            promptEffect(RESET_PROMPT, Json{{"action", request.action}, {"args", {{"step", "typed"}}}});
        effect["cancel"] =
            Json{{"action", request.action}, {"args", {{"step", "typed"}}}, {"confirmed", true}};
        controller.addEffect(std::move(effect));
        return {};
    }
    if (*step != "typed") {
        return Failure{"Unbekannter Schritt: " + printableName(*step) + "."};
    }
    auto typed = request.textValue();
    if (!typed || !isResetConfirmation(*typed)) {
        controller.setStatus(RESET_CANCELLED);
        return {};
    }
    resetUserData(controller);
    return {};
}

} // namespace

void registerSecurityActions(ActionRegistry& registry) {
    registry.add("renderChangePasswordEditor", openChangePasswordEditor);
    registry.add("changePassword", changePasswordAction);
    registry.add("createRecoveryKey", createRecoveryKeyAction);
    registry.add("showRecoveryKey", showRecoveryKeyAction);
    registry.add("downloadRecoveryKey", downloadRecoveryKeyAction);
    registry.add("recoveryKeyDone", recoveryKeyDoneAction);
    registry.add("renderRecoveryQuestionsEditor", openRecoveryQuestionsEditor);
    registry.add("saveRecoveryQuestions", saveRecoveryQuestionsAction);
    registry.add("disableRecoveryQuestions", disableRecoveryQuestionsAction);
    registry.add("resetUserData", resetUserDataAction);
}

} // namespace taktwerk

// The actions of the authentication overlay, of "Sperren" and of "Taktwerk beenden".
#include "app/actions.h"
#include "app/controller.h"
#include "app/session.h"

#include <string>

namespace taktwerk {

namespace {

constexpr const char* QUIT_TEXT = "Taktwerk wurde beendet. Dieser Tab kann jetzt geschlossen werden.";

std::string fieldText(const Json& fields, const char* name) {
    auto field = fields.find(name);
    return field != fields.end() && field->is_string() ? field->get<std::string>() : std::string();
}

// What the submit asks for: set-up, unlock, or the open recovery form.
AuthSubmission submissionFrom(const AuthView& view, const Json& fields) {
    AuthSubmission submission;
    if (view.status.mode == AuthMode::Setup) {
        submission.kind = AuthSubmission::Kind::Setup;
        submission.password = fieldText(fields, "password");
        submission.repetition = fieldText(fields, "passwordConfirm");
        return submission;
    }
    if (view.recoveryMode == RecoveryMode::Password) {
        submission.kind = AuthSubmission::Kind::Unlock;
        submission.password = fieldText(fields, "password");
        return submission;
    }
    submission.password = fieldText(fields, "newPassword");
    submission.repetition = fieldText(fields, "newPasswordConfirm");
    if (view.recoveryMode == RecoveryMode::Key) {
        submission.kind = AuthSubmission::Kind::RecoveryKey;
        submission.recoveryPhrase = fieldText(fields, "recoveryKey");
    } else {
        submission.kind = AuthSubmission::Kind::RecoveryQuestions;
        for (std::size_t index = 0; index < view.status.questions.size(); ++index) {
            submission.answers.push_back(fieldText(fields, ("answer" + std::to_string(index)).c_str()));
        }
    }
    return submission;
}

ActionHandler showRecovery(RecoveryMode mode) {
    return [mode](Controller& controller, const ActionRequest&) -> Status {
        controller.showRecoveryAuth(mode);
        return {};
    };
}

} // namespace

void registerAuthActions(ActionRegistry& registry) {
    registry.add(
        "authSubmit",
        [](Controller& controller, const ActionRequest& request) -> Status {
            if (!request.fields.is_object()) {
                return missingArgument("fields");
            }
            if (!controller.isLocked()) {
                return {};
            }
            Session* session = controller.session();
            if (session == nullptr) {
                controller.showAuthMessage(controller.storeError());
                return {};
            }
            // A second submit while a flow runs is ignored: the views start once.
            if (session->isFlowRunning()) {
                return {};
            }
            session->submit(submissionFrom(controller.authView(), request.fields));
            return {};
        },
        ActionAccess::AlsoLocked);
    registry.add("showRecoveryKeyAuth", showRecovery(RecoveryMode::Key), ActionAccess::AlsoLocked);
    registry.add("showRecoveryQuestionsAuth", showRecovery(RecoveryMode::Questions),
                 ActionAccess::AlsoLocked);
    registry.add("backToPasswordAuth", showRecovery(RecoveryMode::Password), ActionAccess::AlsoLocked);
    // "Sperren": the record is written, key and record are dropped, and the page
    // reloads, so nothing of the unlocked views stays in the page either. Taken while
    // locked too: it then overrules a password flow still running.
    registry.add(
        "lockApp",
        [](Controller& controller, const ActionRequest&) -> Status {
            controller.startPage();
            controller.addEffect(reloadEffect(0));
            return {};
        },
        ActionAccess::AlsoLocked);
    // "Taktwerk beenden" (browser mode): a pending change is written before the
    // answer goes out, then the shell stops; the page says that it may be closed.
    registry.add(
        "quitApp",
        [](Controller& controller, const ActionRequest&) -> Status {
            if (!controller.quitOffered()) {
                return {};
            }
            controller.shutdown();
            controller.requestQuit();
            controller.addEffect(endedEffect(QUIT_TEXT));
            return {};
        },
        ActionAccess::AlsoLocked);
}

} // namespace taktwerk

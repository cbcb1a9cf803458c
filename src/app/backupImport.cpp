#include "app/backupImport.h"

#include "app/actionRequest.h"
#include "app/controller.h"
#include "app/htmlBuilder.h"
#include "app/session.h"
#include "security/backupExport.h"
#include "security/backupImport.h"
#include "security/secretBytes.h"
#include "security/stateHooks.h"
#include "security/storeKeys.h"

#include <memory>

namespace taktwerk {

namespace {

void showPasswordDialog(Controller& controller) {
    Answer& answer = controller.answer();
    answer.setRegion("passwordDialogTitle", escapeHtml(PASSWORD_DIALOG_TITLE));
    answer.setRegion("passwordDialogText", escapeHtml(PASSWORD_DIALOG_MESSAGE));
    answer.setHidden("passwordDialog", false);
    // Modal: nothing behind the dialog can be reached, also not by keyboard.
    answer.setAttribute("appFrame", "inert", "");
    controller.addEffect(setValueEffect("passwordDialogInput", "", true));
    controller.addEffect(focusEffect("passwordDialogInput"));
}

void closePasswordDialog(Controller& controller, bool focusImport) {
    Answer& answer = controller.answer();
    answer.setHidden("passwordDialog", true);
    answer.removeAttribute("appFrame", "inert");
    // The typed password does not stay in the page.
    controller.addEffect(setValueEffect("passwordDialogInput", "", true));
    if (focusImport) {
        controller.addEffect(focusEffect("importJson"));
    }
}

// The session that may import: unlocked, with a store. Shows why not otherwise.
Session* importingSession(Controller& controller) {
    Session* session = controller.session();
    if (session == nullptr) {
        controller.setStatus(controller.storeError());
        return nullptr;
    }
    // Between a written import and the lock nothing may be read or written.
    return session->isUnlocked() && controller.hasState() ? session : nullptr;
}

// The end of a checked backup, under the session lock: waits for the saves of the
// old record, writes both entries in one transaction, and from then on saves
// nothing until the lock 500 ms later.
void finishBackupImport(Controller& controller, Session& session, std::uint64_t generation,
                        std::uint64_t pageStarts, const std::optional<std::string>& storedMetaText,
                        Result<VerifiedBackup> verified) {
    if (generation != session.backupImport().generation || pageStarts != controller.pageStarts() ||
        controller.isLocked() || !session.isUnlocked()) {
        return; // cancelled, replaced by another file, or the page started anew
    }
    if (!verified) {
        controller.setStatus(verified.error().empty() ? BACKUP_FAILED_MESSAGE : verified.error());
        return;
    }
    // A pending save of the old record is written now rather than after the import.
    session.flush();
    session.saveQueue().whenIdle().wait();
    LocalStore& store = session.store();
    auto storedState = store.get(ENCRYPTED_STATE_KEY);
    if (!storedState) {
        controller.setStatus(storedState.error());
        return;
    }
    Status written =
        writeBackupImport(store, verified.value(),
                          {{AUTH_META_KEY, storedMetaText}, {ENCRYPTED_STATE_KEY, storedState.value()}});
    if (!written) {
        controller.setStatus(written.error());
        return;
    }
    // The old record is encrypted under a data key that no longer matches the
    // stored metadata: from here on it is never written again.
    session.endUnlocked(LockPersist::Discard);
    controller.setStatus(BACKUP_IMPORTED_MESSAGE);
    session.scheduler().runAfter(BACKUP_IMPORT_LOCK_DELAY, [&controller, pageStarts] {
        if (controller.pageStarts() == pageStarts) {
            controller.startPage();
            controller.addEffect(reloadEffect(0));
        }
    });
}

void importPlainRecord(Controller& controller, Session& session, Json record) {
    auto repaired =
        checkPlainRecord(std::move(record), applicationStateHooks(localIsoDate(controller.clock().now())));
    if (!repaired) {
        controller.setStatus(repaired.error());
        return;
    }
    controller.state() = std::move(repaired).value();
    controller.invalidateDerivedCaches();
    // Written before the status line says so; password and recovery stay.
    session.saveQueue().saveState(SaveMode::Flush).wait();
    controller.populateSelectors();
    controller.render();
    controller.setStatus(PLAIN_RECORD_IMPORTED_MESSAGE);
}

} // namespace

void exportBackupFile(Controller& controller) {
    Session* session = importingSession(controller);
    if (session == nullptr) {
        return;
    }
    session->flush();
    auto file = exportBackup(session->store(), isoTimestamp(controller.clock().now()));
    if (!file) {
        controller.setStatus(file.error());
        return;
    }
    controller.addEffect(
        downloadEffect(backupFileName(controller.state()), "application/json", std::move(file).value()));
}

void importBackupFile(Controller& controller, const ActionRequest& request) {
    const Json& file = request.file;
    if (!file.is_object()) {
        return; // no file chosen
    }
    Session* session = importingSession(controller);
    if (session == nullptr) {
        return;
    }
    BackupImportState& state = session->backupImport();
    ++state.generation; // a check still running for an earlier file no longer counts
    state.pending.reset();
    // A save already running finishes first, whatever its outcome.
    session->saveQueue().whenIdle().wait();

    auto size = file.find("size");
    if (size == file.end() || !size->is_number_unsigned()) {
        controller.setStatus(BACKUP_FAILED_MESSAGE);
        return;
    }
    if (Status fits = checkBackupFileSize(size->get<std::uint64_t>()); !fits) {
        controller.setStatus(fits.error());
        return;
    }
    auto text = file.find("text");
    if (text == file.end() || !text->is_string()) {
        controller.setStatus(BACKUP_FAILED_MESSAGE);
        return;
    }
    auto parsed = parseImportFile(text->get_ref<const std::string&>());
    if (!parsed) {
        controller.setStatus(parsed.error());
        return;
    }
    if (!isEncryptedBackup(parsed.value())) {
        importPlainRecord(controller, *session, std::move(parsed).value());
        return;
    }
    if (Status shape = checkBackupShape(parsed.value()); !shape) {
        controller.setStatus(shape.error());
        return;
    }
    auto meta = session->store().get(AUTH_META_KEY);
    if (!meta) {
        controller.setStatus(meta.error());
        return;
    }
    state.pending =
        PendingBackupImport{std::move(parsed).value(), std::move(meta).value(), controller.pageStarts()};
    showPasswordDialog(controller);
}

void submitBackupPassword(Controller& controller, const std::string& password) {
    Session* session = controller.session();
    if (session == nullptr || !session->backupImport().pending) {
        closePasswordDialog(controller, false);
        return;
    }
    BackupImportState& state = session->backupImport();
    auto pending = std::make_shared<PendingBackupImport>(std::move(*state.pending));
    state.pending.reset();
    closePasswordDialog(controller, false);
    if (pending->pageStarts != controller.pageStarts() || importingSession(controller) == nullptr) {
        return;
    }
    auto typed = std::make_shared<std::string>(password);
    std::uint64_t generation = state.generation;
    session->runOnWorker(
        [session, pending, typed, generation, today = localIsoDate(controller.clock().now())] {
            auto verified = std::make_shared<Result<VerifiedBackup>>(
                verifyBackup(pending->backup, *typed, applicationStateHooks(today)));
            wipeText(*typed);
            session->runInBackground([session, pending, generation, verified](Controller& controller) {
                finishBackupImport(controller, *session, generation, pending->pageStarts,
                                   pending->storedMetaText, std::move(*verified));
            });
        });
}

void cancelBackupPassword(Controller& controller) {
    Session* session = controller.session();
    bool wasOpen = session != nullptr && session->backupImport().pending.has_value();
    if (wasOpen) {
        ++session->backupImport().generation;
        session->backupImport().pending.reset();
        controller.setStatus(BACKUP_CANCELLED_MESSAGE);
    }
    closePasswordDialog(controller, wasOpen);
}

} // namespace taktwerk

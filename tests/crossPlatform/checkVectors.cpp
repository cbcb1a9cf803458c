/*
 * Checks store vectors written by another build by running three independent checks on the given
 * folder. The first opens a copy of the store database, the second opens a fresh store filled from
 * the separate metadata and envelope files, and the third imports the backup file. Each check ends
 * in checkUnlock(), which requires the wrong password to be refused with its exact message and
 * PASSWORD to unlock a record equal to expectedRecord(). Failures are collected in a Failures
 * object shared by all checks and returned together, so one failing check does not stop the
 * others.
 */
#include "checkVectors.h"

#include "../fixtures/sameJsonValue.h"
#include "../security/temporaryFolder.h"
#include "security/authFlows.h"
#include "security/backupExport.h"
#include "security/backupImport.h"
#include "security/statePersistence.h"
#include "security/storeKeys.h"
#include "vectorFiles.h"
#include "vectorRecord.h"

#include <functional>

namespace taktwerk::vectors {

namespace {

using testing::readFile;
using testing::TemporaryFolder;

constexpr const char* WRONG_PASSWORD_MESSAGE = "Passwort ist falsch";

// Collects failures under the name of the check they belong to.
class Failures {
  public:
    // Each line is prefixed with the check's name, so one run can report failures from several
    // checks.
    void add(const std::string& check, const std::string& what) { m_lines.push_back(check + ": " + what); }
    // Moves the lines out, which leaves this object's list in a valid but unspecified state; it is
    // meant to be called once, at the end.
    std::vector<std::string> take() { return std::move(m_lines); }

  private:
    std::vector<std::string> m_lines;
};

// The first differences between two records, as JSON patch operations.
std::string describeDifference(const Json& expected, const Json& actual) {
    // sameJsonValue() or the stored text can differ even when == holds, so this explains why no
    // patch is shown.
    if (expected == actual) {
        return " gleiche Werte, aber andere Zahlentypen oder Reihenfolge der Mitglieder";
    }
    std::string text;
    std::size_t shown = 0;
    for (const Json& operation : Json::diff(expected, actual)) {
        // At most five patch operations are shown; a sixth adds " ..." and stops the list.
        if (++shown > 5) {
            text += " ...";
            break;
        }
        // Compact output with non-ASCII characters left as they are; invalid UTF-8 is replaced
        // instead of throwing.
        text += " " + operation.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return text;
}

// Compares the unlocked record with the expected one: the same values down to
// their number types and member order, and the same stored text.
void compareRecord(Failures& failures, const std::string& check, const Json& actual) {
    // Built once per process and shared by all three checks.
    static const Json expected = expectedRecord();
    // Both must match: the values with their number types and member order, and the serialized
    // text, which catches formatting differences such as how a double like 10/3 is printed.
    if (!fixture::sameJsonValue(expected, actual) || serializeState(expected) != serializeState(actual)) {
        failures.add(check, "entsperrter Datensatz weicht vom erwarteten ab:" +
                                describeDifference(expected, actual));
    }
}

const StateHooks& hooks() {
    // Built once for TODAY, so every unlock repairs the record for the same day the writer used.
    static const StateHooks applicationHooks = applicationStateHooks(TODAY);
    return applicationHooks;
}

// The wrong password is refused with the overlay's message; PASSWORD unlocks the
// expected record.
void checkUnlock(Failures& failures, const std::string& check, LocalStore& store) {
    // The wrong password is tried first, so a store that accepts any password cannot pass.
    auto wrong = unlockWithPassword(store, WRONG_PASSWORD, hooks());
    if (wrong) {
        failures.add(check, "falsches Passwort wurde angenommen");
    } else if (wrong.error() != WRONG_PASSWORD_MESSAGE) {
        failures.add(check, "falsches Passwort mit unerwarteter Meldung abgelehnt: " + wrong.error());
    }
    auto unlocked = unlockWithPassword(store, PASSWORD, hooks());
    if (!unlocked) {
        failures.add(check, "Entsperren mit dem Passwort fehlgeschlagen: " + unlocked.error());
        // Without an unlocked state there is no record to compare.
        return;
    }
    compareRecord(failures, check, unlocked->state);
}

void checkStoreDatabase(Failures& failures, const std::filesystem::path& folder) {
    const std::string check = "Speicherdatenbank";
    TemporaryFolder scratch;
    std::error_code copyError;
    // Works on a scratch copy because opening the store may write to it, and the folder from the
    // other build must stay as it is.
    std::filesystem::copy(storeFolder(folder), scratch.path() / "store",
                          std::filesystem::copy_options::recursive, copyError);
    if (copyError) {
        failures.add(check, "nicht lesbar: " + copyError.message());
        return;
    }
    auto store = LocalStore::open(scratch.path() / "store");
    if (!store) {
        failures.add(check, store.error());
        return;
    }
    checkUnlock(failures, check, *store.value());
}

void checkStoredEntries(Failures& failures, const std::filesystem::path& folder) {
    const std::string check = "Metadaten und Umschlag";
    TemporaryFolder scratch;
    // A fresh, empty store is used, so nothing in it comes from the other build except the two
    // copied entries.
    auto store = LocalStore::open(scratch.path());
    if (!store) {
        failures.add(check, store.error());
        return;
    }
    std::vector<StoreChange> entries;
    for (const char* key : {AUTH_META_KEY, ENCRYPTED_STATE_KEY}) {
        std::filesystem::path file = entryFile(folder, key);
        if (!std::filesystem::is_regular_file(file)) {
            failures.add(check, "Datei fehlt: " + file.string());
            // One missing file ends this check; the entries are not written partly.
            return;
        }
        entries.push_back({key, readFile(file)});
    }
    // Both entries go in a single write call, as the program stores metadata and envelope
    // together.
    if (Status written = store.value()->write(entries); !written) {
        failures.add(check, written.error());
        return;
    }
    checkUnlock(failures, check, *store.value());
}

// The import stages of the program, in its order: size, parse, backup type,
// shape, the password dialog's answer, verification, the one write.
void checkBackupImport(Failures& failures, const std::filesystem::path& folder) {
    const std::string check = "Backup-Import";
    // The file name comes from the expected record, as the writer named it after its saved record.
    std::filesystem::path file = folder / backupFileName(expectedRecord());
    if (!std::filesystem::is_regular_file(file)) {
        failures.add(check, "Datei fehlt: " + file.string());
        return;
    }
    if (Status fits = checkBackupFileSize(std::filesystem::file_size(file)); !fits) {
        failures.add(check, fits.error());
        return;
    }
    auto parsed = parseImportFile(readFile(file));
    if (!parsed) {
        failures.add(check, parsed.error());
        return;
    }
    if (!isEncryptedBackup(parsed.value())) {
        failures.add(check, "Datei gilt nicht als verschlüsseltes Backup");
        return;
    }
    if (Status shape = checkBackupShape(parsed.value()); !shape) {
        failures.add(check, shape.error());
        return;
    }
    // A wrong password does not end the check: the failure is recorded and the import still runs,
    // so later stages are tested as well.
    auto wrong = verifyBackup(parsed.value(), WRONG_PASSWORD, hooks());
    if (wrong || wrong.error() != BACKUP_WRONG_PASSWORD_MESSAGE) {
        failures.add(check, "falsches Passwort nicht mit \"" + std::string(BACKUP_WRONG_PASSWORD_MESSAGE) +
                                "\" abgelehnt" + (wrong ? std::string() : ": " + wrong.error()));
    }

    // The importing installation: set up with a password of its own.
    TemporaryFolder scratch;
    auto store = LocalStore::open(scratch.path());
    if (!store) {
        failures.add(check, store.error());
        return;
    }
    // The importing side gets a different password, so the check can show that the import replaces
    // it.
    if (auto setup = setupPassword(*store.value(), IMPORTING_PASSWORD, IMPORTING_PASSWORD, hooks()); !setup) {
        failures.add(check, "Einrichtung der importierenden Installation: " + setup.error());
        return;
    }
    // The callback stands in for the password dialog and answers every prompt with PASSWORD.
    auto verified = validateEncryptedBackup(
        parsed.value(),
        [](std::string_view, std::string_view) { return std::optional<std::string>(PASSWORD); }, hooks());
    if (!verified) {
        failures.add(check, verified.error());
        return;
    }
    // The entries currently stored are read and handed to writeBackupImport() together with the
    // verified backup.
    auto storedMeta = store.value()->get(AUTH_META_KEY);
    auto storedState = store.value()->get(ENCRYPTED_STATE_KEY);
    if (!storedMeta || !storedState) {
        failures.add(check, "Speicher der importierenden Installation nicht lesbar");
        return;
    }
    Status written =
        writeBackupImport(*store.value(), verified.value(),
                          {{AUTH_META_KEY, storedMeta.value()}, {ENCRYPTED_STATE_KEY, storedState.value()}});
    if (!written) {
        failures.add(check, written.error());
        return;
    }
    // After the import the backup's password holds, the previous one no longer.
    if (auto previous = unlockWithPassword(*store.value(), IMPORTING_PASSWORD, hooks()); previous) {
        failures.add(check, "das Passwort vor dem Import entsperrt noch");
    }
    checkUnlock(failures, check, *store.value());
}

} // namespace

// Runs the checks in a fixed order; each works in its own scratch folder and adds to the shared
// failure list.
std::vector<std::string> checkVectors(const std::filesystem::path& folder) {
    Failures failures;
    checkStoreDatabase(failures, folder);
    checkStoredEntries(failures, folder);
    checkBackupImport(failures, folder);
    return failures.take();
}

} // namespace taktwerk::vectors

#include "writeVectors.h"

#include "security/authFlows.h"
#include "security/backupExport.h"
#include "security/statePersistence.h"
#include "security/storeKeys.h"
#include "vectorFiles.h"
#include "vectorRecord.h"

#include <fstream>

namespace taktwerk::vectors {

namespace {

std::string writeFile(const std::filesystem::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    return out ? "" : "Datei konnte nicht geschrieben werden: " + file.string();
}

// Writes the text stored under `key` into its file.
std::string copyEntry(LocalStore& store, const std::filesystem::path& folder, const char* key) {
    auto text = store.get(key);
    if (!text) {
        return text.error();
    }
    if (!text.value()) {
        return std::string("Eintrag fehlt im Speicher: ") + key;
    }
    return writeFile(entryFile(folder, key), *text.value());
}

} // namespace

std::string writeVectors(const std::filesystem::path& folder) {
    Json record = savedRecord();
    // The expected record must not depend on the run (no identifiers drawn in the
    // repair), or the other side could never rebuild it.
    if (expectedRecord() != expectedRecord()) {
        return "Der feste Datensatz ist nicht reproduzierbar: die Reparatur zieht neue Werte";
    }
    if (std::filesystem::exists(storeFolder(folder))) {
        return "Der Ordner enthält schon einen Speicher: " + storeFolder(folder).string();
    }
    auto store = LocalStore::open(storeFolder(folder));
    if (!store) {
        return store.error();
    }
    const StateHooks hooks = applicationStateHooks(TODAY);
    auto setup = setupPassword(*store.value(), PASSWORD, PASSWORD, hooks);
    if (!setup) {
        return "Einrichtung: " + setup.error();
    }
    Status saved =
        writeEncryptedState(*store.value(), SaveSnapshot{serializeState(record), setup->cryptoKey});
    if (!saved) {
        return "Speichern: " + saved.error();
    }
    auto backup = exportBackup(*store.value(), CREATED_AT);
    if (!backup) {
        return "Backup-Export: " + backup.error();
    }
    for (const char* key : {AUTH_META_KEY, ENCRYPTED_STATE_KEY}) {
        if (std::string failed = copyEntry(*store.value(), folder, key); !failed.empty()) {
            return failed;
        }
    }
    if (std::string failed = writeFile(folder / backupFileName(record), backup.value()); !failed.empty()) {
        return failed;
    }
    // The database file alone holds everything once the log is copied into it.
    Status checkpointed = store.value()->checkpoint();
    return checkpointed ? "" : "Speicher: " + checkpointed.error();
}

} // namespace taktwerk::vectors

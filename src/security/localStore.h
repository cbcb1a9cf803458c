// The local store: a persistent key -> text table in an SQLite database in the
// per-user data folder. Every write is one transaction with a full sync before it
// returns, so a write that reported success survives a crash or power loss; several
// keys that belong together are written in one transaction (write()).
//
// Several processes may open the same store: SQLite's file locks serialise the
// writers, and a writer that finds the store busy waits (BUSY_TIMEOUT_MS) instead of
// failing at once. Within one process a LocalStore may be shared between threads.
//
// A file that is not a readable database is refused with a German message and is
// never overwritten, truncated or deleted.
#pragma once

#include "security/result.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace taktwerk {

inline constexpr const char* STORE_CHANGED_MESSAGE =
    "Die gespeicherten Daten wurden inzwischen von einer anderen Taktwerk-Instanz geändert. Bitte neu "
    "starten.";

// One change of a batch: store `value` under `key`, or remove `key` when `value` is empty.
struct StoreChange {
    std::string key;
    std::optional<std::string> value;
};

// A condition of a guarded write: `key` holds exactly `value`, or is not stored
// when `value` is empty.
struct StoreExpectation {
    std::string key;
    std::optional<std::string> value;
};

class LocalStore {
  public:
    static constexpr const char* FILE_NAME = "localStore.sqlite3";
    static constexpr int BUSY_TIMEOUT_MS = 10000;

    // Opens the store in `folder` (created with owner-only access when missing) and
    // creates its table when the database is new.
    static Result<std::unique_ptr<LocalStore>> open(const std::filesystem::path& folder);

    // Opens the store in the per-user data folder (userDataFolder()).
    static Result<std::unique_ptr<LocalStore>> openDefault();

    ~LocalStore();
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    // The text stored under `key`; an empty optional when the key is not stored.
    Result<std::optional<std::string>> get(std::string_view key);

    Status set(std::string_view key, std::string_view value);
    Status remove(std::string_view key);

    // Applies all changes in one transaction: afterwards either all or none of them
    // are stored.
    Status write(const std::vector<StoreChange>& changes);

    // As write(), but only when every expectation holds at the moment of writing
    // (checked inside the transaction, so no other process can slip in between).
    // Otherwise nothing is written and the failure is STORE_CHANGED_MESSAGE.
    Status write(const std::vector<StoreChange>& changes, const std::vector<StoreExpectation>& expectations);

    // Copies the write-ahead log into the database file and empties the log, so
    // that earlier versions of removed entries are gone from the disk as well.
    Status checkpoint();

    const std::filesystem::path& filePath() const { return m_filePath; }

  private:
    struct ChangeView;

    LocalStore(sqlite3* database, std::filesystem::path filePath);
    // The one write path; views spare copying records of several hundred KiB.
    Status writeViews(const std::vector<ChangeView>& changes,
                      const std::vector<StoreExpectation>& expectations);

    sqlite3* m_database;
    std::filesystem::path m_filePath;
    std::mutex m_mutex;
};

} // namespace taktwerk

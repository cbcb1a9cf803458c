#include "security/localStore.h"

#include "security/dataFolder.h"
#include "security/platform/privateFile.h"

#include <algorithm>
#include <sqlite3.h>
#include <utility>

namespace taktwerk {

namespace {

// The write-ahead log is copied into the database file once it holds about this
// much.
constexpr int WAL_CHECKPOINT_BYTES = 16 * 1024 * 1024;

const std::string STORE_TABLE_SQL =
    "CREATE TABLE IF NOT EXISTS keyValue (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

std::string notADatabaseMessage(const std::filesystem::path& file) {
    return "Der lokale Speicher " + file.string() +
           " ist beschädigt oder keine Taktwerk-Datenbank. Die Datei bleibt unverändert; bitte sichern "
           "oder verschieben Sie sie.";
}

std::string busyMessage() {
    return "Der lokale Speicher wird gerade von einer anderen Taktwerk-Instanz benutzt. Bitte später "
           "erneut versuchen.";
}

bool isBusy(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Closes a database handle when the opening procedure gives up half-way.
struct DatabaseCloser {
    sqlite3* database;
    ~DatabaseCloser() {
        if (database != nullptr) {
            sqlite3_close_v2(database);
        }
    }
    sqlite3* release() { return std::exchange(database, nullptr); }
};

// A prepared statement that is finalised when it goes out of scope.
class Statement {
  public:
    Statement(sqlite3* database, const std::string& sql) : m_code(SQLITE_OK) {
        m_code =
            sqlite3_prepare_v2(database, sql.c_str(), static_cast<int>(sql.size()), &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int prepareCode() const { return m_code; }
    sqlite3_stmt* get() const { return m_statement; }
    // The text must stay unchanged until the statement has been stepped (no copy:
    // records run to several hundred KiB).
    void bindText(int index, std::string_view text) {
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }

  private:
    int m_code;
    sqlite3_stmt* m_statement = nullptr;
};

// Runs SQL that returns no rows of interest; the SQLite result code.
int execute(sqlite3* database, const std::string& sql) {
    return sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr);
}

// Creates the folder (and its parents) when missing; the store's own folder gets
// owner-only access, since it holds the authentication metadata.
Status ensureFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        return {};
    }
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        std::string reason = error ? error.message() : "kein Ordner";
        return Failure{"Der Datenordner " + folder.string() + " kann nicht angelegt werden (" + reason +
                       ")."};
    }
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    return {};
}

// Creates an empty database file with owner-only access when none exists. SQLite
// reads an empty file as an empty database; its journal files copy these
// permissions. An existing file is left exactly as it is.
Status ensureFile(const std::filesystem::path& file) {
    if (auto reason = platform::createPrivateFileIfMissing(file)) {
        return Failure{"Der lokale Speicher " + file.string() + " kann nicht angelegt werden (" + *reason +
                       ")."};
    }
    return {};
}

int pageSize(sqlite3* database) {
    Statement query(database, "PRAGMA page_size");
    if (query.prepareCode() != SQLITE_OK || sqlite3_step(query.get()) != SQLITE_ROW) {
        return 4096;
    }
    return std::max(512, sqlite3_column_int(query.get(), 0));
}

// Proves that the file is a readable, intact SQLite database before anything is
// written to it.
Status verifyDatabase(sqlite3* database, const std::filesystem::path& file) {
    Statement schema(database, "PRAGMA schema_version");
    int code = schema.prepareCode();
    if (code == SQLITE_OK) {
        code = sqlite3_step(schema.get());
    }
    if (isBusy(code)) {
        return Failure{busyMessage()};
    }
    if (code != SQLITE_ROW) {
        return Failure{notADatabaseMessage(file)};
    }

    Statement check(database, "PRAGMA quick_check");
    code = check.prepareCode();
    if (code == SQLITE_OK) {
        code = sqlite3_step(check.get());
    }
    if (isBusy(code)) {
        return Failure{busyMessage()};
    }
    if (code != SQLITE_ROW) {
        return Failure{notADatabaseMessage(file)};
    }
    const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
    if (verdict == nullptr || std::string_view(reinterpret_cast<const char*>(verdict)) != "ok") {
        return Failure{notADatabaseMessage(file)};
    }
    return {};
}

} // namespace

LocalStore::LocalStore(sqlite3* database, std::filesystem::path filePath)
    : m_database(database), m_filePath(std::move(filePath)) {}

LocalStore::~LocalStore() {
    sqlite3_close_v2(m_database);
}

Result<std::unique_ptr<LocalStore>> LocalStore::openDefault() {
    auto folder = userDataFolder();
    if (!folder) {
        return Failure{"Kein Datenordner gefunden: Weder XDG_DATA_HOME noch HOME nennen einen Ordner."};
    }
    return open(*folder);
}

Result<std::unique_ptr<LocalStore>> LocalStore::open(const std::filesystem::path& folder) {
    if (Status status = ensureFolder(folder); !status) {
        return status.failure();
    }
    std::filesystem::path file = folder / FILE_NAME;
    if (Status status = ensureFile(file); !status) {
        return status.failure();
    }

    // Read-write without create: the file exists now, and opening must never
    // replace whatever it holds.
    sqlite3* handle = nullptr;
    int code = sqlite3_open_v2(reinterpret_cast<const char*>(file.u8string().c_str()), &handle,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    DatabaseCloser closer{handle};
    if (code != SQLITE_OK) {
        std::string reason = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(code);
        return Failure{"Der lokale Speicher " + file.string() + " kann nicht geöffnet werden (" + reason +
                       ")."};
    }
    sqlite3_busy_timeout(handle, BUSY_TIMEOUT_MS);
    sqlite3_extended_result_codes(handle, 1);

    if (Status status = verifyDatabase(handle, file); !status) {
        return status.failure();
    }

    // The database is proven readable: now it may be configured and written.
    // Write-ahead logging lets readers go on while a writer commits; synchronous=FULL
    // syncs every commit to disk before it returns. Where the file system cannot do
    // write-ahead logging, SQLite keeps its rollback journal, which is durable too.
    // A new store gets pages of 64 KiB: a record of several megabytes then takes
    // a few dozen page writes instead of a thousand. An existing store keeps the
    // size it was made with.
    execute(handle, "PRAGMA page_size=65536");
    execute(handle, "PRAGMA journal_mode=WAL");
    execute(handle,
            ("PRAGMA wal_autocheckpoint=" + std::to_string(WAL_CHECKPOINT_BYTES / pageSize(handle))).c_str());
    // Removed entries (the legacy plain record) are overwritten, not left behind
    // in free pages of the file.
    execute(handle, "PRAGMA secure_delete=ON");
    if (int syncCode = execute(handle, "PRAGMA synchronous=FULL"); syncCode != SQLITE_OK) {
        return Failure{"Der lokale Speicher " + file.string() + " kann nicht eingerichtet werden (" +
                       sqlite3_errmsg(handle) + ")."};
    }
    code = execute(handle, STORE_TABLE_SQL);
    if (isBusy(code)) {
        return Failure{busyMessage()};
    }
    if (code != SQLITE_OK) {
        return Failure{"Der lokale Speicher " + file.string() + " kann nicht eingerichtet werden (" +
                       sqlite3_errmsg(handle) + ")."};
    }
    return std::unique_ptr<LocalStore>(new LocalStore(closer.release(), std::move(file)));
}

Result<std::optional<std::string>> LocalStore::get(std::string_view key) {
    std::lock_guard lock(m_mutex);
    Statement select(m_database, "SELECT value FROM keyValue WHERE key = ?1");
    int code = select.prepareCode();
    if (code == SQLITE_OK) {
        select.bindText(1, key);
        code = sqlite3_step(select.get());
    }
    if (code == SQLITE_DONE) {
        return std::optional<std::string>();
    }
    if (code != SQLITE_ROW) {
        if (isBusy(code)) {
            return Failure{busyMessage()};
        }
        return Failure{std::string("Der lokale Speicher konnte nicht gelesen werden (") +
                       sqlite3_errmsg(m_database) + ")."};
    }
    const auto* text = static_cast<const char*>(sqlite3_column_blob(select.get(), 0));
    int length = sqlite3_column_bytes(select.get(), 0);
    return std::optional<std::string>(
        std::string(text != nullptr ? text : "", static_cast<std::size_t>(length)));
}

Status LocalStore::checkpoint() {
    std::lock_guard lock(m_mutex);
    int code = execute(m_database, "PRAGMA wal_checkpoint(TRUNCATE)");
    if (code != SQLITE_OK) {
        return isBusy(code)
                   ? Status(Failure{busyMessage()})
                   : Status(Failure{std::string("Der lokale Speicher konnte nicht geschrieben werden (") +
                                    sqlite3_errmsg(m_database) + ")."});
    }
    return {};
}

struct LocalStore::ChangeView {
    std::string_view key;
    std::optional<std::string_view> value;
};

Status LocalStore::set(std::string_view key, std::string_view value) {
    return writeViews({{key, value}}, {});
}

Status LocalStore::remove(std::string_view key) {
    return writeViews({{key, std::nullopt}}, {});
}

Status LocalStore::write(const std::vector<StoreChange>& changes) {
    return write(changes, {});
}

Status LocalStore::write(const std::vector<StoreChange>& changes,
                         const std::vector<StoreExpectation>& expectations) {
    std::vector<ChangeView> views;
    views.reserve(changes.size());
    for (const StoreChange& change : changes) {
        views.push_back(
            {change.key, change.value ? std::optional<std::string_view>(*change.value) : std::nullopt});
    }
    return writeViews(views, expectations);
}

Status LocalStore::writeViews(const std::vector<ChangeView>& changes,
                              const std::vector<StoreExpectation>& expectations) {
    std::lock_guard lock(m_mutex);
    auto failure = [this](int code) -> Status {
        std::string reason = sqlite3_errmsg(m_database);
        execute(m_database, "ROLLBACK");
        if (isBusy(code)) {
            return Failure{busyMessage()};
        }
        return Failure{"Der lokale Speicher konnte nicht geschrieben werden (" + reason + ")."};
    };

    // IMMEDIATE takes the write lock at once, so a busy store is waited for here
    // and not half-way through the changes.
    int code = execute(m_database, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) {
        return isBusy(code)
                   ? Status(Failure{busyMessage()})
                   : Status(Failure{std::string("Der lokale Speicher konnte nicht geschrieben werden (") +
                                    sqlite3_errmsg(m_database) + ")."});
    }
    if (!expectations.empty()) {
        Statement select(m_database, "SELECT value FROM keyValue WHERE key = ?1");
        if (select.prepareCode() != SQLITE_OK) {
            return failure(select.prepareCode());
        }
        for (const StoreExpectation& expectation : expectations) {
            sqlite3_reset(select.get());
            select.bindText(1, expectation.key);
            code = sqlite3_step(select.get());
            if (code != SQLITE_ROW && code != SQLITE_DONE) {
                sqlite3_reset(select.get());
                return failure(code);
            }
            std::optional<std::string> current;
            if (code == SQLITE_ROW) {
                const auto* text = static_cast<const char*>(sqlite3_column_blob(select.get(), 0));
                current.emplace(text != nullptr ? text : "",
                                static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0)));
            }
            if (current != expectation.value) {
                sqlite3_reset(select.get());
                execute(m_database, "ROLLBACK");
                return Failure{STORE_CHANGED_MESSAGE};
            }
        }
    }
    Statement upsert(m_database, "INSERT INTO keyValue (key, value) VALUES (?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    Statement erase(m_database, "DELETE FROM keyValue WHERE key = ?1");
    if (upsert.prepareCode() != SQLITE_OK) {
        return failure(upsert.prepareCode());
    }
    if (erase.prepareCode() != SQLITE_OK) {
        return failure(erase.prepareCode());
    }
    for (const ChangeView& change : changes) {
        Statement& statement = change.value ? upsert : erase;
        sqlite3_reset(statement.get());
        statement.bindText(1, change.key);
        if (change.value) {
            statement.bindText(2, *change.value);
        }
        code = sqlite3_step(statement.get());
        if (code != SQLITE_DONE) {
            return failure(code);
        }
    }
    code = execute(m_database, "COMMIT");
    if (code != SQLITE_OK) {
        return failure(code);
    }
    return {};
}

} // namespace taktwerk

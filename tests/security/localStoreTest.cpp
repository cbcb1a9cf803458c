/*
 * Exercises LocalStore, a key-value store kept in one SQLite file inside a folder it creates:
 * values survive reopening, folder and file are owner-only, small-page files stay usable,
 * unreadable files are refused and left as they were, batches apply whole or not at all, two
 * connections can write at once, and guarded writes apply only when expected values hold. The
 * helpers turn the store's result types into test failures. Several tests go past the store with
 * raw sqlite3 calls to build conditions its API cannot, such as an old page size, a refusing
 * trigger or damaged pages.
 */
#include "security/localStore.h"

#include "temporaryFolder.h"

#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>
#include <thread>

using namespace taktwerk;
using taktwerk::testing::readFile;
using taktwerk::testing::TemporaryFolder;
using taktwerk::testing::writeFile;

namespace {

// On failure the error is recorded as a non-fatal failure and nullptr is returned, so the caller's
// ASSERT_TRUE(store) ends the test with the error already printed.
std::unique_ptr<LocalStore> openStore(const std::filesystem::path& folder) {
    auto store = LocalStore::open(folder);
    if (!store) {
        ADD_FAILURE() << store.error();
        return nullptr;
    }
    return std::move(store).value();
}

// A failed read is flagged and then returned as nullopt, so the return value alone cannot tell a
// failed read from a missing key; the expectation carries that difference.
std::optional<std::string> valueOf(LocalStore& store, std::string_view key) {
    auto value = store.get(key);
    EXPECT_TRUE(value.ok()) << (value ? "" : value.error());
    return value ? value.value() : std::nullopt;
}

// Opens the database file directly, past the store; SQLite takes the name in UTF-8
// on every platform.
int openDatabase(const std::filesystem::path& file, sqlite3** database) {
    return sqlite3_open(reinterpret_cast<const char*>(file.u8string().c_str()), database);
}

// Lists only the folder's own entries by name; tests compare it with the database file alone to
// show no journal, WAL or other side file was left beside it.
std::set<std::string> folderContents(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

} // namespace

TEST(LocalStore, KeepsValuesAcrossReopen) {
    TemporaryFolder folder;
    // A nested path that does not exist yet, so opening must create every missing folder.
    std::filesystem::path storeFolder = folder.path() / "nested" / "de.taktwerk.app";
    const std::string unicode =
        "Grüße\n\"Ä\" \xF0\x9F\x98\x80 und ein Nullbyte: " + std::string(1, '\0') + ".";
    {
        // This store lives only in the enclosing block, so the reads after it come from the file,
        // not from a live connection.
        auto store = openStore(storeFolder);
        ASSERT_TRUE(store);
        EXPECT_EQ(valueOf(*store, "taktwerk-auth-v1"), std::nullopt);
        ASSERT_TRUE(store->set("taktwerk-auth-v1", "{\"version\":2}"));
        // Setting the same key twice keeps only the later value.
        ASSERT_TRUE(store->set("taktwerk-auth-v1", "{\"version\":3}"));
        ASSERT_TRUE(store->set("text", unicode));
        // An empty value reads back as "", distinct from an absent key.
        ASSERT_TRUE(store->set("empty", ""));
        ASSERT_TRUE(store->set("gone", "x"));
        ASSERT_TRUE(store->remove("gone"));
        // Removing a key that was never stored still succeeds.
        ASSERT_TRUE(store->remove("never-stored"));
    }
    auto store = openStore(storeFolder);
    ASSERT_TRUE(store);
    EXPECT_EQ(valueOf(*store, "taktwerk-auth-v1"), "{\"version\":3}");
    EXPECT_EQ(valueOf(*store, "text"), unicode);
    EXPECT_EQ(valueOf(*store, "empty"), "");
    EXPECT_EQ(valueOf(*store, "gone"), std::nullopt);
}

// POSIX permission bits; on Windows the store inherits the access list of the
// user's local application data folder instead.
TEST(LocalStore, FolderAndFileAreOwnerOnly) {
    TemporaryFolder folder;
    std::filesystem::path storeFolder = folder.path() / "nested" / "de.taktwerk.app";
    auto store = openStore(storeFolder);
    ASSERT_TRUE(store);
    // Masking with perms::all keeps only permission bits, so the folder must be exactly owner
    // read, write and execute and the file exactly owner read and write.
    EXPECT_EQ(std::filesystem::status(storeFolder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(std::filesystem::status(store->filePath()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A store made by an earlier version with the small default pages opens, keeps
// its values and takes large ones; new stores get large pages.
TEST(LocalStore, OpensStoresOfEitherPageSize) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.path() / "old");
    {
        sqlite3* database = nullptr;
        // Builds a file by hand with 4096-byte pages; page_size is set before the table is
        // created, since SQLite applies it only before the first content is written.
        ASSERT_EQ(openDatabase(folder.path() / "old" / LocalStore::FILE_NAME, &database), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(database,
                         "PRAGMA page_size=4096; PRAGMA journal_mode=WAL; CREATE TABLE keyValue (key TEXT "
                         "PRIMARY KEY NOT NULL, value TEXT NOT NULL); INSERT INTO keyValue VALUES "
                         "('taktwerk-auth-v1', '{}');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(database);
    }
    // Three mebibytes, far larger than a page of either size, so the value spans many pages.
    const std::string large(3 * 1024 * 1024, 'x');
    // Error codes are ignored here; a failed open or query shows up as a wrong size in the checks
    // below.
    auto pageSizeOf = [](const std::filesystem::path& file) {
        sqlite3* database = nullptr;
        openDatabase(file, &database);
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(database, "PRAGMA page_size", -1, &query, nullptr);
        sqlite3_step(query);
        const int size = sqlite3_column_int(query, 0);
        sqlite3_finalize(query);
        sqlite3_close(database);
        return size;
    };
    // The same write, reopen and read runs on the hand-made file and on a folder the store creates
    // itself.
    for (const char* name : {"old", "new"}) {
        SCOPED_TRACE(name);
        {
            auto store = openStore(folder.path() / name);
            ASSERT_TRUE(store);
            ASSERT_TRUE(store->set("taktwerk-encrypted-state-v1", large));
        }
        auto store = openStore(folder.path() / name);
        ASSERT_TRUE(store);
        EXPECT_EQ(valueOf(*store, "taktwerk-encrypted-state-v1"), large);
    }
    // The value written before the store ever opened the file survives the store's later writes.
    EXPECT_EQ(valueOf(*openStore(folder.path() / "old"), "taktwerk-auth-v1"), "{}");
    // The hand-made file keeps its 4096-byte pages; only the file the store created gets 65536.
    EXPECT_EQ(pageSizeOf(folder.path() / "old" / LocalStore::FILE_NAME), 4096);
    EXPECT_EQ(pageSizeOf(folder.path() / "new" / LocalStore::FILE_NAME), 65536);
}

TEST(LocalStore, RefusesUnreadableFileAndLeavesItUntouched) {
    // A real database whose pages are overwritten in the middle: the header still
    // looks right, so only the integrity check can tell.
    TemporaryFolder source;
    {
        auto store = openStore(source.path());
        ASSERT_TRUE(store);
        // 200 rows of 1000 bytes make the file span well over two pages, which the damage below
        // needs.
        std::vector<StoreChange> many;
        for (int i = 0; i < 200; ++i) {
            many.push_back({"key" + std::to_string(i), std::string(1000, static_cast<char>('a' + i % 26))});
        }
        ASSERT_TRUE(store->write(many));
        sqlite3* raw = nullptr;
        ASSERT_EQ(openDatabase(store->filePath(), &raw), SQLITE_OK);
        // Checkpointing into the main file and leaving WAL mode puts every page in the one file,
        // so the copy read next holds the whole database.
        sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr,
                     nullptr);
        sqlite3_close(raw);
    }
    std::string database = readFile(source.path() / LocalStore::FILE_NAME);
    // The page size stands big-endian at offset 16 of the header; 1 means 65536.
    const std::size_t declared =
        static_cast<unsigned char>(database[16]) * 256u + static_cast<unsigned char>(database[17]);
    // Bytes 0x10, 0x00 give 4096, while bytes 0x00, 0x01 give 1 and thus 65536.
    const std::size_t pageSize = declared == 1 ? 65536 : declared;
    ASSERT_GT(database.size(), 2 * pageSize);
    std::string damagedPages = database;
    // Overwrites the second page from its ninth byte to its end, leaving the first page with the
    // header intact.
    for (std::size_t i = pageSize + 8; i < 2 * pageSize; ++i) {
        damagedPages[i] = static_cast<char>(0xA5);
    }

    // The cases range from no database at all to a valid header over damaged pages; the length
    // constructor keeps the null byte that ends the 16-byte header string.
    const std::pair<const char*, std::string> contents[] = {
        {"plain text", "Das ist keine Datenbank, sondern eine Notiz.\n"},
        {"binary noise", std::string(5000, '\x7f')},
        {"header only", std::string("SQLite format 3\0", 16) + std::string(80, '\0')},
        {"damaged pages", damagedPages},
    };
    for (const auto& [name, content] : contents) {
        // Each content gets a fresh folder, so files left by one case cannot affect the next.
        TemporaryFolder folder;
        std::filesystem::path file = folder.path() / LocalStore::FILE_NAME;
        writeFile(file, content);
        auto store = LocalStore::open(folder.path());
        ASSERT_FALSE(store.ok()) << name;
        // The message must carry both the fixed text and the full file path.
        EXPECT_NE(store.error().find("beschädigt oder keine Taktwerk-Datenbank"), std::string::npos) << name;
        EXPECT_NE(store.error().find(file.string()), std::string::npos) << name;
        // The refused file must be byte-for-byte unchanged, and no side file may appear beside it.
        EXPECT_EQ(readFile(file), content) << name;
        EXPECT_EQ(folderContents(folder.path()), std::set<std::string>{LocalStore::FILE_NAME}) << name;
    }
}

TEST(LocalStore, ReportsFolderThatCannotBeCreated) {
    TemporaryFolder folder;
    // A regular file stands where a parent folder must be created, so creating the store folder
    // must fail.
    writeFile(folder.path() / "plainFile", "x");
    auto store = LocalStore::open(folder.path() / "plainFile" / "de.taktwerk.app");
    ASSERT_FALSE(store.ok());
    EXPECT_NE(store.error().find("Der Datenordner"), std::string::npos);
    EXPECT_NE(store.error().find("kann nicht angelegt werden"), std::string::npos);
    // The blocking file itself is left as it was.
    EXPECT_EQ(readFile(folder.path() / "plainFile"), "x");
}

TEST(LocalStore, BatchIsAllOrNothing) {
    TemporaryFolder folder;
    auto store = openStore(folder.path());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->write({{"meta", "old meta"}, {"state", "old state"}, {"legacy", "plain"}}));

    // A trigger refuses one key, so the batch fails after its first change was applied.
    sqlite3* raw = nullptr;
    ASSERT_EQ(openDatabase(store->filePath(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON keyValue WHEN NEW.key = 'state' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    // nullopt removes a key, as the final check confirms; state comes last so meta and legacy were
    // already changed when the trigger aborts.
    Status failed = store->write({{"meta", "new meta"}, {"legacy", std::nullopt}, {"state", "new state"}});
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find("konnte nicht geschrieben werden"), std::string::npos);
    // All three keys keep their old values, so the failed batch's earlier changes were rolled
    // back.
    EXPECT_EQ(valueOf(*store, "meta"), "old meta");
    EXPECT_EQ(valueOf(*store, "legacy"), "plain");
    EXPECT_EQ(valueOf(*store, "state"), "old state");

    // The store stays usable after the rolled-back batch.
    ASSERT_TRUE(store->write({{"meta", "newer meta"}, {"legacy", std::nullopt}}));
    EXPECT_EQ(valueOf(*store, "meta"), "newer meta");
    EXPECT_EQ(valueOf(*store, "legacy"), std::nullopt);
}

TEST(LocalStore, SecondConnectionWaitsInsteadOfFailing) {
    // Two connections to one file, as two running instances would have: every
    // write of both succeeds, and each batch lands whole.
    TemporaryFolder folder;
    auto first = openStore(folder.path());
    // Two separate stores on one folder, each with its own connection to the same file.
    auto second = openStore(folder.path());
    ASSERT_TRUE(first && second);
    auto writer = [](LocalStore& store, const std::string& name) {
        for (int i = 0; i < 150; ++i) {
            std::string value = name + std::to_string(i);
            // Each batch gives shared-a and shared-b the same value, so a half-applied batch would
            // leave them different.
            Status status = store.write({{"shared-a", value}, {"shared-b", value}, {name, value}});
            EXPECT_TRUE(status.ok()) << (status ? "" : status.error());
        }
    };
    std::thread one(writer, std::ref(*first), "first");
    std::thread two(writer, std::ref(*second), "second");
    // Reads run while both writers are active and must succeed rather than fail on the lock.
    for (int i = 0; i < 200; ++i) {
        auto a = first->get("shared-a");
        auto b = first->get("shared-b");
        ASSERT_TRUE(a.ok() && b.ok());
    }
    one.join();
    two.join();
    // Each writer's own key holds its last value, 149, so none of its writes was lost.
    EXPECT_EQ(valueOf(*first, "first"), "first149");
    EXPECT_EQ(valueOf(*second, "second"), "second149");
    // Both shared keys come from the same last batch, whichever writer made it.
    EXPECT_EQ(valueOf(*first, "shared-a"), valueOf(*second, "shared-b"));
}

TEST(LocalStore, GuardedWriteHappensOnlyWhenExpectationsHold) {
    TemporaryFolder folder;
    auto store = openStore(folder.path());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->set("meta", "v1"));

    struct Case {
        const char* name;
        std::vector<StoreExpectation> expectations;
        bool writes;
    };
    // Only the last case writes, and it must stay last: after it meta reads "changed", so any case
    // placed after it would fail its check that meta is still "v1".
    const Case cases[] = {
        {"absent key expected present", {{"state", "x"}}, false},
        {"present key expected absent", {{"meta", std::nullopt}}, false},
        {"other value", {{"meta", "v2"}}, false},
        {"one of two fails", {{"meta", "v1"}, {"state", "x"}}, false},
        {"all hold", {{"meta", "v1"}, {"state", std::nullopt}}, true},
    };
    for (const Case& c : cases) {
        // The batch may apply only if every expectation holds: a value must match exactly, and
        // nullopt means the key must be absent.
        Status status = store->write({{"meta", "changed"}, {"other", "new"}}, c.expectations);
        EXPECT_EQ(status.ok(), c.writes) << c.name;
        if (!c.writes) {
            // A refused guarded write reports exactly STORE_CHANGED_MESSAGE and leaves meta and
            // other untouched.
            EXPECT_EQ(status.error(), STORE_CHANGED_MESSAGE) << c.name;
            EXPECT_EQ(valueOf(*store, "meta"), "v1") << c.name;
            EXPECT_EQ(valueOf(*store, "other"), std::nullopt) << c.name;
        }
    }
    EXPECT_EQ(valueOf(*store, "meta"), "changed");
    EXPECT_EQ(valueOf(*store, "other"), "new");
}

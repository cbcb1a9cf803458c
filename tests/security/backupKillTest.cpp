// Kills a process that imports backups one after the other at random moments, many
// times, and checks after each kill that the store holds the metadata and record of
// one installation, never the metadata of one beside the record of another; at the
// end the password of whichever backup is stored unlocks it.
#include "security/authFlows.h"
#include "security/backupExport.h"
#include "security/backupImport.h"
#include "security/base64.h"
#include "security/keyDerivation.h"
#include "security/statePersistence.h"
#include "security/storeKeys.h"
#include "temporaryFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace taktwerk;

namespace {

const StateHooks HOOKS = applicationStateHooks("2026-09-15");

// One installation: its password, its two store entries, and its backup file.
struct Installation {
    std::string password;
    std::string metaText;
    std::string stateText;
    std::string backupFile;
};

// A record of about 200 KiB, so that a write takes long enough to be hit.
Json recordNamed(const std::string& name) {
    Json filler = Json::array();
    for (int i = 0; i < 4000; ++i) {
        filler.push_back(name + "-eintrag-" + std::to_string(i) + "-mit-etwas-text");
    }
    return Json{{"schoolYearStart", 2027},
                {"enabledSchoolYears", {2026, 2027}},
                {"profile", {{"firstName", name}}},
                {"filler", std::move(filler)}};
}

Installation makeInstallation(const std::string& name, const std::string& password) {
    taktwerk::testing::TemporaryFolder folder;
    auto store = std::move(LocalStore::open(folder.path())).value();
    auto data = setupPassword(*store, password, password, HOOKS);
    EXPECT_TRUE(data.ok());
    EXPECT_TRUE(
        writeEncryptedState(*store, SaveSnapshot{serializeState(recordNamed(name)), data->cryptoKey}));
    return Installation{password, *store->get(AUTH_META_KEY).value(),
                        *store->get(ENCRYPTED_STATE_KEY).value(),
                        exportBackup(*store, "2026-10-05T08:15:00.000Z").value()};
}

// The real derivation, with the keys of the backups' passwords worked out once
// before the child starts: the child then imports many times a second.
struct KnownKeys {
    std::map<std::string, SecretBytes> keys; // password + salt -> key bytes

    void learn(const Installation& installation) {
        Json auth = Json::parse(installation.metaText);
        std::string salt = auth["salt"];
        keys[installation.password + "|" + salt] =
            deriveKey(installation.password, *base64ToBytes(salt), authIterations(auth)).value().bytes();
    }
    KeyDeriver deriver() const {
        return [this](std::string_view secret, const std::vector<unsigned char>& salt, int iterations) {
            auto known = keys.find(std::string(secret) + "|" + bytesToBase64(salt.data(), salt.size()));
            if (known != keys.end()) {
                return Result<AesKey>(*importAesKey(known->second));
            }
            return deriveKey(secret, salt, iterations);
        };
    }
};

// The child: imports the backups in turn, each as the application does (read the
// file, check it with its password, write both entries guarded by what is
// stored), and reports every completed import. Runs until it is killed.
[[noreturn]] void importUntilKilled(const std::filesystem::path& folder,
                                    const std::vector<Installation>& backups, const KnownKeys& known,
                                    int reportPipe, unsigned seed) {
    auto opened = LocalStore::open(folder);
    if (!opened) {
        _exit(3);
    }
    auto store = std::move(opened).value();
    std::mt19937 random(seed);
    for (int n = 0;; ++n) {
        int which = n % static_cast<int>(backups.size());
        auto parsed = parseImportFile(backups[which].backupFile);
        if (!parsed || !checkBackupShape(parsed.value())) {
            _exit(4);
        }
        auto verified = verifyBackup(parsed.value(), backups[which].password, HOOKS, known.deriver());
        if (!verified) {
            _exit(5);
        }
        auto meta = store->get(AUTH_META_KEY);
        auto state = store->get(ENCRYPTED_STATE_KEY);
        if (!meta || !state ||
            !writeBackupImport(*store, verified.value(),
                               {{AUTH_META_KEY, meta.value()}, {ENCRYPTED_STATE_KEY, state.value()}})) {
            _exit(6);
        }
        if (write(reportPipe, &which, sizeof which) != sizeof which) {
            _exit(7);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
    }
}

} // namespace

TEST(BackupKill, AnImportKilledAtAnyMomentLeavesTheOldOrTheNewInstallation) {
    std::vector<Installation> backups{makeInstallation("Anna", "Passwort-Anna-1"),
                                      makeInstallation("Berta", "Passwort-Berta-2")};
    Installation original = makeInstallation("Clara", "Passwort-Clara-3");
    KnownKeys known;
    for (const Installation& backup : backups) {
        known.learn(backup);
    }

    taktwerk::testing::TemporaryFolder folder;
    {
        auto store = std::move(LocalStore::open(folder.path())).value();
        ASSERT_TRUE(
            store->write({{AUTH_META_KEY, original.metaText}, {ENCRYPTED_STATE_KEY, original.stateText}}));
    }
    unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    const Installation* stored = &original;
    int imports = 0;
    for (int round = 0; round < 30; ++round) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            importUntilKilled(folder.path(), backups, known, report[1], static_cast<unsigned>(random()));
        }
        close(report[1]);
        int which = 0;
        int acknowledged = -1;
        if (round % 2 == 0) {
            // Any moment from the start on, the store still opening included.
            std::this_thread::sleep_for(std::chrono::milliseconds(1 + random() % 300));
        } else {
            // Once the imports run, whatever the machine's load: into one of the next.
            if (read(report[0], &which, sizeof which) == sizeof which) {
                acknowledged = which;
                ++imports;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        }
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early: " << status;
        while (read(report[0], &which, sizeof which) == sizeof which) {
            acknowledged = which;
            ++imports;
        }
        close(report[0]);

        auto store = std::move(LocalStore::open(folder.path())).value();
        auto meta = store->get(AUTH_META_KEY).value();
        auto state = store->get(ENCRYPTED_STATE_KEY).value();
        ASSERT_TRUE(meta && state) << "round " << round;
        const Installation* found = nullptr;
        for (const Installation* candidate : {&original, &backups[0], &backups[1]}) {
            if (*meta == candidate->metaText && *state == candidate->stateText) {
                found = candidate;
            }
        }
        ASSERT_NE(found, nullptr) << "round " << round << ": metadata and record of different installations";
        if (acknowledged >= 0) {
            // The last import the child saw completed, or the one it was writing.
            EXPECT_NE(found, &original) << "round " << round;
        }
        stored = found;
    }
    RecordProperty("imports", imports);
    EXPECT_GT(imports, 0) << "the kills fell only before the first import";

    auto store = std::move(LocalStore::open(folder.path())).value();
    auto unlocked = unlockWithPassword(*store, stored->password, HOOKS);
    ASSERT_TRUE(unlocked.ok()) << unlocked.error();
    EXPECT_EQ(unlocked->state["profile"]["firstName"],
              recordNamed(stored == &original     ? "Clara"
                          : stored == &backups[0] ? "Anna"
                                                  : "Berta")["profile"]["firstName"]);
}

// Kills a process that switches school years in the toolbar as fast as it can, at
// random moments, many times, and checks after each kill that the store holds one
// whole record: the one before the switch that was running or the one after it,
// never a mix (a year's entries under another year, an archive missing a year).
#include "../fixtures/directSaveTarget.h"
#include "app/actions.h"
#include "app/clock.h"
#include "app/controller.h"
#include "app/router.h"
#include "app/timerQueue.h"
#include "calculations/catalogues.h"
#include "schoolCalendar/builtinVacations.h"
#include "security/authFlows.h"
#include "security/storeKeys.h"
#include "security/systemNotices.h"
#include "state/normalizeState.h"
#include "state/schoolYearArchive.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace taktwerk;

namespace {

constexpr const char* PASSWORD = "Schuljahr-Absturz-2026";
constexpr const char* TODAY = "2026-09-15";
constexpr int FIRST_YEAR = 2026;
constexpr int LAST_YEAR = 2030;
constexpr int ENTRIES_PER_MONTH = 12;

const StateHooks HOOKS = applicationStateHooks(TODAY);

struct Folder {
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "taktwerk-years-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// What the child reports on the pipe.
struct Report {
    enum Kind : int { Ready, Switching, Switched } kind;
    int year;
};

std::string marker(int year) {
    return "Jahr " + std::to_string(year);
}

// Entries on the first days of every month of the school year, each naming its year.
Json yearEntries(int year) {
    Json entries = Json::object();
    int number = 0;
    for (const MonthRow& row : MONTH_SEQUENCE) {
        Json list = Json::array();
        for (int day = 1; day <= ENTRIES_PER_MONTH; ++day) {
            char date[32];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", year + row.yearOffset, row.month, day);
            list.push_back(Json{{"id", "e" + std::to_string(year) + "-" + std::to_string(++number)},
                                {"date", date},
                                {"assignment", "Sonstiges"},
                                {"from", "08:00"},
                                {"to", "09:30"},
                                {"pauseMinutes", 0},
                                {"activity", marker(year)},
                                {"note", "Eintrag " + std::to_string(number)}});
        }
        entries[std::string(row.key)] = std::move(list);
    }
    return entries;
}

// Five school years, 2026 current, each other year in the archive with its own
// entries and profile name.
Json fiveYears() {
    Json state =
        normalizeLoadedState(Json{{"schoolYearStart", FIRST_YEAR},
                                  {"enabledSchoolYears", {2026, 2027, 2028, 2029, 2030}},
                                  {"profile", {{"firstName", marker(FIRST_YEAR)}, {"contractHours", 25}}},
                                  {"entries", yearEntries(FIRST_YEAR)}},
                             TODAY);
    for (int year = FIRST_YEAR + 1; year <= LAST_YEAR; ++year) {
        switchSchoolYear(state, year, TODAY);
        state["entries"] = yearEntries(year);
        state["profile"]["firstName"] = marker(year);
    }
    switchSchoolYear(state, FIRST_YEAR, TODAY);
    return state;
}

// Why the year's members do not all belong to `year`; "" when they do.
std::string yearProblem(const Json& members, int year) {
    if (members["profile"]["firstName"] != marker(year)) {
        return "profile of another year";
    }
    std::size_t count = 0;
    for (const auto& [month, list] : members["entries"].items()) {
        for (const Json& entry : list) {
            if (entry["activity"] != marker(year)) {
                return "entry of another year";
            }
            ++count;
        }
    }
    if (count != MONTH_SEQUENCE.size() * ENTRIES_PER_MONTH) {
        return "entries missing";
    }
    const Json& periods = members["schedulePeriods"];
    if (!periods.is_array() || periods.empty() ||
        periods[0]["validFrom"] != std::to_string(year) + "-08-01") {
        return "timetable of another year";
    }
    if (members["vacations"] != Json(niedersachsenVacationsForSchoolYear(year, Json::object()))) {
        return "vacations of another year";
    }
    return "";
}

// The current year of a record whose every part is consistent; -1 and the reason otherwise.
int consistentYear(const Json& record, std::string& problem) {
    if (!record.is_object() || !record["schoolYearStart"].is_number_integer()) {
        problem = "no record";
        return -1;
    }
    const int current = record["schoolYearStart"].get<int>();
    for (int year = FIRST_YEAR; year <= LAST_YEAR; ++year) {
        const Json& members = year == current ? record : record["schoolYearData"][std::to_string(year)];
        problem = members.is_object() ? yearProblem(members, year) : "archive lacks the year";
        if (!problem.empty()) {
            problem = std::to_string(year) + ": " + problem;
            return -1;
        }
    }
    return current;
}

Json storedRecord(LocalStore& store, const AesKey& key) {
    auto text = store.get(ENCRYPTED_STATE_KEY);
    if (!text.ok() || !text.value()) {
        return Json();
    }
    auto plain = decryptString(Json::parse(*text.value(), nullptr, false), key);
    return plain ? Json::parse(*plain, nullptr, false) : Json();
}

void report(int pipe, Report::Kind kind, int year) {
    Report message{kind, year};
    if (write(pipe, &message, sizeof message) != sizeof message) {
        _exit(4);
    }
}

// The child: unlocks the stored record with the data key (as the session would),
// then switches the toolbar's school year to random other years until it is killed.
[[noreturn]] void switchUntilKilled(const std::filesystem::path& folder, const SecretBytes& keyBytes,
                                    int reportPipe, unsigned seed) {
    auto opened = LocalStore::open(folder);
    if (!opened) {
        _exit(3);
    }
    auto store = std::move(opened).value();
    auto key = std::make_shared<const AesKey>(*importAesKey(keyBytes));
    ManualClock clock(std::chrono::sys_days{std::chrono::year{2026} / 9 / 15} + std::chrono::hours{8});
    TimerQueue timers{clock};
    Controller controller{clock, timers, store.get()};
    fixture::DirectSaveTarget saves(*store, key, controller);
    controller.setSaveTarget(&saves);
    Router router{controller, applicationActions()};

    controller.startPage();
    controller.enterUnlocked(HOOKS.normalizeLoaded(storedRecord(*store, *key)));
    controller.takeAnswer();
    std::mt19937 random(seed);
    int current = controller.state()["schoolYearStart"].get<int>();
    report(reportPipe, Report::Ready, current);
    for (;;) {
        int year = FIRST_YEAR + static_cast<int>(random() % (LAST_YEAR - FIRST_YEAR));
        year += year >= current ? 1 : 0; // any other year
        report(reportPipe, Report::Switching, year);
        RoutedAnswer answer =
            router.runAction(Json{{"action", "selectSchoolYear"}, {"value", std::to_string(year)}}.dump());
        if (answer.httpStatus != 200) {
            _exit(5);
        }
        current = year;
        report(reportPipe, Report::Switched, year);
    }
}

} // namespace

TEST(SchoolYearCrashSafety, StoreHoldsTheRecordBeforeOrAfterTheSwitchAfterRandomKills) {
    Folder folder;
    SecretBytes keyBytes;
    {
        auto store = std::move(LocalStore::open(folder.path)).value();
        for (const SystemNotice& notice : SYSTEM_NOTICES) {
            ASSERT_TRUE(acknowledgeSystemNotice(*store, notice.id, "2026-08-01T08:00:00.000Z"));
        }
        auto data = setupPassword(*store, PASSWORD, PASSWORD, HOOKS);
        ASSERT_TRUE(data.ok()) << data.error();
        keyBytes = data->dataKeyBytes;
        ASSERT_TRUE(writeEncryptedState(*store, SaveSnapshot{serializeState(fiveYears()), data->cryptoKey}));
    }
    AesKey key = *importAesKey(keyBytes);
    unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    int stored = FIRST_YEAR;
    int killedWithinSwitch = 0;
    int switches = 0;
    for (int round = 0; round < 25; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            switchUntilKilled(folder.path, keyBytes, pipeEnds[1], static_cast<unsigned>(random()));
        }
        close(pipeEnds[1]);
        // Mostly while switching; now and then while the child still loads the record.
        pollfd ready{pipeEnds[0], POLLIN, 0};
        if (round % 5 != 0) {
            ASSERT_EQ(poll(&ready, 1, 60000), 1) << "round " << round << ": the child never got ready";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + random() % 250));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early: " << status;

        // The year stored before the running switch, and the one it switched to.
        int before = stored;
        int running = -1; // none
        Report message{};
        while (read(pipeEnds[0], &message, sizeof message) == sizeof message) {
            if (message.kind == Report::Ready) {
                EXPECT_EQ(message.year, stored) << "round " << round;
            } else if (message.kind == Report::Switching) {
                running = message.year;
            } else {
                before = message.year;
                running = -1;
                ++switches;
            }
        }
        close(pipeEnds[0]);

        auto store = std::move(LocalStore::open(folder.path)).value();
        std::string problem;
        int year = consistentYear(storedRecord(*store, key), problem);
        ASSERT_GE(year, 0) << "round " << round << ": " << problem;
        if (running >= 0 && year == running) {
            ++killedWithinSwitch; // written, but the child did not live to report it
        } else {
            EXPECT_EQ(year, before) << "round " << round;
        }
        stored = year;
    }
    RecordProperty("switches", switches);
    RecordProperty("killedWithinSwitch", killedWithinSwitch);
    EXPECT_GT(switches, 0);

    // The password opens the last record as it is.
    auto store = std::move(LocalStore::open(folder.path)).value();
    auto unlocked = unlockWithPassword(*store, PASSWORD, HOOKS);
    ASSERT_TRUE(unlocked.ok()) << unlocked.error();
    std::string problem;
    EXPECT_EQ(consistentYear(unlocked->state, problem), stored) << problem;
}

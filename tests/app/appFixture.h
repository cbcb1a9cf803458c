// A controller over a real local store in a temporary folder, with a clock that
// tests move by hand.
#pragma once

#include "app/application.h"
#include "app/clock.h"
#include "app/controller.h"
#include "app/saveTarget.h"
#include "app/timerQueue.h"
#include "security/localStore.h"
#include "security/systemNotices.h"
#include "state/stateDefaults.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace taktwerk::testing {

// 2026-09-01 07:00 UTC.
inline std::chrono::system_clock::time_point testStart() {
    using namespace std::chrono;
    return sys_days{year{2026} / 9 / 1} + hours{7};
}

class StoreFolder {
  public:
    StoreFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "taktwerk-app-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        auto opened = LocalStore::open(m_path);
        if (!opened) {
            ADD_FAILURE() << opened.error();
        } else {
            m_store = std::move(opened).value();
        }
    }
    ~StoreFolder() {
        m_store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;

    LocalStore& store() { return *m_store; }
    const std::filesystem::path& path() const { return m_path; }

    void confirmAllNotices() {
        for (const SystemNotice& notice : SYSTEM_NOTICES) {
            ASSERT_TRUE(acknowledgeSystemNotice(store(), notice.id, "2026-08-01T08:00:00.000Z"));
        }
    }

  private:
    std::filesystem::path m_path;
    std::unique_ptr<LocalStore> m_store;
};

struct ControllerFixture : ::testing::Test {
    StoreFolder folder;
    ManualClock clock{testStart()};
    TimerQueue timers{clock};
    Controller controller{clock, timers, &folder.store()};

    // A page start followed by a successful unlock with a fresh record.
    void enter() {
        controller.startPage();
        controller.enterUnlocked(createDefaultState());
    }

    // Moves the clock and runs the timers that became due.
    void advance(std::chrono::milliseconds step) {
        clock.advance(step);
        timers.runDue();
    }

    bool isShown(const Answer& answer, const std::string& section) {
        return answer.attribute(section, "hidden") == std::nullopt;
    }
};

// A save target that counts the save requests and the immediate writes.
struct CountingSaveTarget final : SaveTarget {
    int requests = 0;
    int flushes = 0;
    void requestSave() override { ++requests; }
    void flush() override { ++flushes; }
};

} // namespace taktwerk::testing

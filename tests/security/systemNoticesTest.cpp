/*
 * Tests the catalogue of system notices and the record of their confirmations, a JSON object that
 * maps notice ids to values and is kept in a LocalStore entry. A notice counts as confirmed for
 * values such as text, 1 or true, but not for empty text, null or false. Stored text that is
 * malformed or not an object reads as an empty record. Acknowledging keeps members outside the
 * catalogue but does not add new ones.
 */
#include "security/systemNotices.h"

#include "temporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace taktwerk;

namespace {

struct NoticeStore : ::testing::Test {
    taktwerk::testing::TemporaryFolder temporary;
    // A reference into temporary, valid because temporary is declared and so constructed first.
    const std::filesystem::path& folder = temporary.path();
    std::unique_ptr<LocalStore> store;

    void SetUp() override {
        auto opened = LocalStore::open(folder);
        ASSERT_TRUE(opened.ok()) << opened.error();
        store = std::move(opened).value();
    }
    // The store closes before the folder is removed.
    void TearDown() override { store.reset(); }
};

// Keeps the order of the list, so comparisons of the result also check catalogue order.
std::vector<std::string_view> ids(const std::vector<const SystemNotice*>& notices) {
    std::vector<std::string_view> result;
    for (const SystemNotice* notice : notices) {
        result.push_back(notice->id);
    }
    return result;
}

} // namespace

TEST(SystemNotices, CatalogueHasTheThreeNoticesInOrder) {
    ASSERT_EQ(SYSTEM_NOTICES.size(), 3u);
    EXPECT_EQ(SYSTEM_NOTICES[0].id, "private-app-v1");
    EXPECT_EQ(SYSTEM_NOTICES[0].title, "Private Anwendung");
    EXPECT_EQ(SYSTEM_NOTICES[0].text.size(), 4u);
    EXPECT_EQ(SYSTEM_NOTICES[1].id, "no-clear-names-v1");
    EXPECT_EQ(SYSTEM_NOTICES[1].text[1], "Keine Klarnamen verwenden.");
    EXPECT_EQ(SYSTEM_NOTICES[2].id, "personal-control-v1");
    EXPECT_EQ(SYSTEM_NOTICES[2].title, "Keine offizielle Arbeitszeiterfassung");
    EXPECT_EQ(SYSTEM_NOTICES[2].text.size(), 3u);
}

// Open notices come out in catalogue order whatever the record holds, and hasOpenSystemNotices
// must agree with whether that list is empty.
TEST(SystemNotices, ConfirmedMeansANonEmptyValue) {
    struct Case {
        const char* name;
        Json record;
        std::vector<std::string_view> open;
    };
    const Case cases[] = {
        {"empty", Json::object(), {"private-app-v1", "no-clear-names-v1", "personal-control-v1"}},
        {"one confirmed",
         {{"no-clear-names-v1", "2026-09-01T07:00:00.000Z"}},
         {"private-app-v1", "personal-control-v1"}},
        {"empty text",
         {{"private-app-v1", ""}},
         {"private-app-v1", "no-clear-names-v1", "personal-control-v1"}},
        {"null and false",
         {{"private-app-v1", nullptr}, {"no-clear-names-v1", false}},
         {"private-app-v1", "no-clear-names-v1", "personal-control-v1"}},
        {"unknown ids ignored",
         {{"old-notice-v0", "x"},
          {"private-app-v1", "x"},
          {"no-clear-names-v1", 1},
          {"personal-control-v1", true}},
         {}},
        {"a list is no record",
         Json::array({"private-app-v1"}),
         {"private-app-v1", "no-clear-names-v1", "personal-control-v1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ids(openSystemNotices(c.record)), c.open) << c.name;
        EXPECT_EQ(hasOpenSystemNotices(c.record), !c.open.empty()) << c.name;
    }
}

TEST_F(NoticeStore, MalformedStoredRecordReadsAsEmpty) {
    // Each entry is either JSON that is not an object or no JSON at all, down to the empty string.
    for (const char* stored : {"[\"private-app-v1\"]", "not json {", "\"text\"", "42", "null", ""}) {
        ASSERT_TRUE(store->set(SYSTEM_NOTICES_KEY, stored));
        EXPECT_EQ(readSystemNoticeState(*store), Json::object()) << stored;
    }
    // A missing entry reads the same as a malformed one.
    EXPECT_TRUE(store->remove(SYSTEM_NOTICES_KEY));
    EXPECT_EQ(readSystemNoticeState(*store), Json::object());
}

TEST_F(NoticeStore, AcknowledgingWritesAFreshRecordAndKeepsForeignMembers) {
    // The stored array is discarded, not merged: the acknowledgement writes a record holding just
    // the one id.
    ASSERT_TRUE(store->set(SYSTEM_NOTICES_KEY, "[1,2,3]"));
    ASSERT_TRUE(acknowledgeSystemNotice(*store, "personal-control-v1", "2026-09-01T07:00:00.000Z"));
    EXPECT_EQ(readSystemNoticeState(*store), Json({{"personal-control-v1", "2026-09-01T07:00:00.000Z"}}));

    // An id outside the catalogue, written directly, must survive later acknowledgements.
    ASSERT_TRUE(writeSystemNoticeState(*store, {{"future-notice-v2", "2027-01-01T00:00:00.000Z"},
                                                {"personal-control-v1", "2026-09-01T07:00:00.000Z"}}));
    ASSERT_TRUE(acknowledgeSystemNotice(*store, "personal-control-v1", "2026-10-01T08:00:00.000Z"));
    // Still reports success, but the record gains nothing.
    ASSERT_TRUE(acknowledgeSystemNotice(*store, "not-in-catalogue", "2026-10-01T08:00:00.000Z"));
    Json record = readSystemNoticeState(*store);
    EXPECT_EQ(record["future-notice-v2"], "2027-01-01T00:00:00.000Z");
    EXPECT_EQ(record["personal-control-v1"], "2026-10-01T08:00:00.000Z") << "a new confirmation overwrites";
    EXPECT_FALSE(record.contains("not-in-catalogue"));

    // The confirmations live in the store and outlive the connection.
    store.reset();
    auto reopened = LocalStore::open(folder);
    ASSERT_TRUE(reopened.ok());
    // Only personal-control-v1 was confirmed, so the other two remain open, in catalogue order.
    EXPECT_EQ(ids(openSystemNotices(readSystemNoticeState(*reopened.value()))),
              (std::vector<std::string_view>{"private-app-v1", "no-clear-names-v1"}));
}

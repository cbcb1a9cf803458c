/*
 * Exercises two import guards that return an ImportCheck, which converts to true on success and
 * otherwise carries a failure message. One refuses a backup whose school year is not supported.
 * The other refuses a record in which a duplicated student id is actually referenced by a
 * timetable child. The candidates are raw Json, built inline or with recordWithStudents, and each
 * guard sees them without any repair beforehand.
 */
#include "state/importChecks.h"

#include <gtest/gtest.h>

namespace taktwerk {
namespace {

// The table shows the rule. A year below the earliest enabled year fails. A later year passes up
// to 2040 even when it is not listed, while 2041 fails. A missing, fractional or non-object year
// is reported as unknown. An unreadable or missing enabled list appears in the message as 2026
// alone.
TEST(ImportChecks, SupportedBackupSchoolYear) {
    struct Case {
        const char* name;
        Json candidate;
        // Empty means the check must pass; otherwise this is the exact message it must carry.
        std::optional<std::string> failure;
    };
    const Case cases[] = {
        {"enabled year", Json{{"schoolYearStart", 2027}, {"enabledSchoolYears", {2026, 2027}}}, std::nullopt},
        {"year not in the list is added", Json{{"schoolYearStart", 2040}, {"enabledSchoolYears", {2026}}},
         std::nullopt},
        {"numeric text", Json{{"schoolYearStart", "2030"}}, std::nullopt},
        {"year before the first", Json{{"schoolYearStart", 2025}, {"enabledSchoolYears", {2026, 2027}}},
         "Schuljahr 2025/2026 wird noch nicht unterstützt. Unterstützt sind 2026/2027, 2027/2028."},
        {"year after the last", Json{{"schoolYearStart", 2041}, {"enabledSchoolYears", "kaputt"}},
         "Schuljahr 2041/2042 wird noch nicht unterstützt. Unterstützt sind 2026/2027."},
        {"no year", Json{{"enabledSchoolYears", {2028}}},
         "Schuljahr unbekannt wird noch nicht unterstützt. Unterstützt sind 2028/2029."},
        {"fractional year", Json{{"schoolYearStart", 2026.5}},
         "Schuljahr unbekannt wird noch nicht unterstützt. Unterstützt sind 2026/2027."},
        {"not an object", Json::array(),
         "Schuljahr unbekannt wird noch nicht unterstützt. Unterstützt sind 2026/2027."},
    };
    for (const Case& testCase : cases) {
        const ImportCheck check = assertSupportedBackupSchoolYear(testCase.candidate);
        EXPECT_EQ(check.failure, testCase.failure) << testCase.name;
        // The boolean conversion is checked separately so that it can never disagree with the
        // presence of a message.
        EXPECT_EQ(static_cast<bool>(check), !testCase.failure.has_value()) << testCase.name;
    }
}

// Builds the smallest record the duplicate check looks at: the given students and one schedule
// period whose single child refers to childStudentId.
Json recordWithStudents(const Json& students, const char* childStudentId) {
    Json record = Json::object();
    record["profile"] = Json{{"students", students}};
    record["schedulePeriods"] =
        Json::array({Json{{"children", Json::array({Json{{"studentId", childStudentId}}})}}});
    return record;
}

TEST(ImportChecks, ReferencedDuplicateStudentIdsAreRefused) {
    const std::string message =
        "Das Backup enthält widersprüchliche interne Kennungen und kann nicht sicher importiert werden.";
    const Json duplicated = Json::array({Json{{"id", "s1"}}, Json{{"id", " s1 "}}, Json{{"id", "s2"}}});
    const Json unique = Json::array({Json{{"id", "s1"}}, Json{{"id", "s2"}}});

    EXPECT_TRUE(assertNoUnsafeReferencedDuplicateIds(recordWithStudents(duplicated, "s2")));
    EXPECT_TRUE(assertNoUnsafeReferencedDuplicateIds(recordWithStudents(unique, "s1")));
    EXPECT_TRUE(assertNoUnsafeReferencedDuplicateIds(Json("kein Objekt")));

    const ImportCheck referenced =
        assertNoUnsafeReferencedDuplicateIds(recordWithStudents(duplicated, " s1"));
    ASSERT_FALSE(referenced);
    EXPECT_EQ(referenced.error(), message);

    // An archived year is checked on its own: its children refer to its own students.
    Json record = recordWithStudents(unique, "s1");
    record["schoolYearData"] = Json{{"2027", recordWithStudents(duplicated, "s1")}};
    EXPECT_EQ(assertNoUnsafeReferencedDuplicateIds(record).failure, message);
    // Pointing the archived child at the unique s2 makes the same archive pass.
    record["schoolYearData"] = Json{{"2027", recordWithStudents(duplicated, "s2")}};
    EXPECT_TRUE(assertNoUnsafeReferencedDuplicateIds(record));
    // Duplicates in the archive are not matched against the current timetable.
    record = recordWithStudents(unique, "s1");
    record["schoolYearData"] = Json{{"2027", recordWithStudents(duplicated, "x")}};
    EXPECT_TRUE(assertNoUnsafeReferencedDuplicateIds(record));
}

} // namespace
} // namespace taktwerk

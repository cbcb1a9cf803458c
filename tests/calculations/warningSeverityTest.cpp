/*
 * Tests the warning rules on German warning texts: warningSeverity() sorts each text into notice,
 * warning or error by the fragments it contains. isAcknowledgableWarning() lets only notices be
 * acknowledged. blockingMonthErrors() keeps only the errors. The acknowledgement helpers store
 * each acknowledgement under a year|month|text key in a JSON object. filterAcknowledgedWarnings()
 * reads that object to hide notices, and pruneWarningAcknowledgements() removes keys of one school
 * year whose text no longer appears in its month.
 */
#include "calculations/rules/warningSeverity.h"

#include <gtest/gtest.h>

using namespace taktwerk;

namespace {

// One table row: a label printed when the row fails, the warning text, and the severity word
// expected for it.
struct SeverityCase {
    const char* name;
    const char* warning;
    const char* severity;
};

// Covers each severity at least once plus the edge cases. A "BV: " prefix still yields notice, an
// error fragment wins over a notice fragment quoted inside it, and an empty text falls back to
// "warning".
const SeverityCase SEVERITY_CASES[] = {
    {"outside regular frame is a notice",
     "BV: 14.10.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00.", "notice"},
    {"end before start is an error", "14.10.2026: Ende liegt vor Beginn.", "error"},
    {"leave outside vacations is a warning", "14.10.2026: Urlaub liegt nicht in den hinterlegten Ferien.",
     "warning"},
    {"activity overlapping the plan is a warning",
     "14.10.2026: zusätzliche Tätigkeit überschneidet sich mit der Planzeit 10:00-11:00 (Schulassistenz / "
     "DB).",
     "warning"},
    {"overlapping entries are an error",
     "14.10.2026: Einträge überschneiden sich 09:00-10:00 (DB / Schulassistenz).", "error"},
    {"unknown assignment named like a notice stays an error",
     "14.10.2026: unbekannte Zuordnung \"Eintrag liegt auf einem Feiertag.\" - bitte Zuordnung korrigieren.",
     "error"},
    {"holiday notice", "3.10.2026: Eintrag liegt auf einem Feiertag.", "notice"},
    {"leave because of sickness",
     "14.10.2026: Urlaub wird wegen Krank nicht als Urlaubstag gezählt und muss "
     "nachgeholt werden.",
     "notice"},
    {"pupil absence without plan",
     "14.10.2026: SbA wurde eingetragen, obwohl keine geplante Schulassistenz vorhanden ist; Eintrag bitte "
     "prüfen.",
     "notice"},
    {"class trip plus hours", "BV: 14.10.2026: Klassenfahrt-Plusstunden ggf. im Folgemonat auszahlen.",
     "notice"},
    {"class trip over 12 hours",
     "BV: 14.10.2026: Klassenfahrt überschreitet 12 Stunden; für die Gutschrift werden maximal 12 Stunden "
     "berücksichtigt.",
     "notice"},
    {"negative value",
     "Negativer Wert bei Standard-Vertragsstunden; für die Berechnung werden 0 Stunden verwendet.", "error"},
    {"missing calendar",
     "Schuljahr 2031/2032: kein vollständiger Ferienkalender hinterlegt. Bitte in den Stammdaten einen "
     "vollständigen Ferien-iCal importieren oder das Schuljahr deaktivieren.",
     "error"},
    {"leave overbooked",
     "Urlaubsanspruch überschritten: 31 Urlaubstage bei 30 Tagen Anspruch; zusätzliche Tage: "
     "28.7.2027.",
     "error"},
    {"BV expectation is a warning", "Herbstferien: nach Betriebsvereinbarung erwartet 12.10.2026.",
     "warning"},
    {"empty text", "", "warning"},
};

} // namespace

TEST(WarningSeverity, ClassifiesByFragments) {
    for (const SeverityCase& testCase : SEVERITY_CASES) {
        // The case name is streamed into the failure message, so a failing row can be found
        // without a loop index.
        EXPECT_EQ(warningSeverity(std::string_view(testCase.warning)), testCase.severity) << testCase.name;
    }
}

TEST(WarningSeverity, AcknowledgeableIgnoresOnlyOneLeadingBvPrefix) {
    // The leading "BV: " is skipped before matching, so a prefixed holiday notice is still
    // acknowledgeable.
    EXPECT_TRUE(isAcknowledgableWarning(std::string_view("BV: 1.8.2026: Eintrag liegt auf einem Feiertag.")));
    EXPECT_TRUE(isAcknowledgableWarning(Json("1.8.2026: Eintrag liegt auf einem Feiertag.")));
    EXPECT_FALSE(isAcknowledgableWarning(
        std::string_view("1.8.2026: Urlaub liegt nicht in den hinterlegten Ferien.")));
    // A Json value that is not a string is never acknowledgeable; a null Json gets the default
    // severity "warning".
    EXPECT_FALSE(isAcknowledgableWarning(Json(42)));
    EXPECT_EQ(warningSeverity(Json(nullptr)), "warning");
}

TEST(WarningSeverity, BlockingErrorsKeepOrderAndIgnoreNotices) {
    // Mixes a notice, an error, a text that is not blocking and a text without a date, to show
    // that the kept errors stay in input order.
    std::vector<std::string> warnings{
        "1.9.2026: Eintrag liegt auf einem Feiertag.",
        "2.9.2026: Ende liegt vor Beginn.",
        "3.9.2026: Planzeit vorhanden, aber kein Eintrag.",
        "Gültig-bis-Datum fehlt",
    };
    EXPECT_EQ(blockingMonthErrors(warnings),
              (std::vector<std::string>{"2.9.2026: Ende liegt vor Beginn.", "Gültig-bis-Datum fehlt"}));
    // Only notices and non-errors give no blocking errors, and neither does a null Json.
    EXPECT_TRUE(blockingMonthErrors(std::vector<std::string>{warnings[0], warnings[2]}).empty());
    EXPECT_TRUE(blockingMonthErrors(Json()).empty());
    // Array elements that are not strings, here 7, are skipped instead of failing, so only the one
    // error string is counted.
    EXPECT_EQ(blockingMonthErrors(Json::array({warnings[1], 7})).size(), 1u);
}

TEST(WarningAcknowledgements, KeyJoinsYearMonthAndFullText) {
    // The full warning text, "BV: " prefix included, goes into the key unchanged.
    EXPECT_EQ(warningAcknowledgementKey(2026, "oktober",
                                        "BV: 14.10.2026: Zeit außerhalb des regelmäßigen Rahmens "
                                        "06:00-19:00."),
              "2026|oktober|BV: 14.10.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00.");
    // An empty month still yields both separators, so the key keeps three fields: "2026||x".
    EXPECT_EQ(warningAcknowledgementKey(2026, "", "x"), "2026||x");
}

TEST(WarningAcknowledgements, FilterHidesOnlyAcknowledgedNoticesOfThatMonth) {
    const std::string holidayOct = "3.10.2026: Eintrag liegt auf einem Feiertag.";
    const std::string holidayOct31 = "31.10.2026: Eintrag liegt auf einem Feiertag.";
    const std::string error = "3.10.2026: Ende liegt vor Beginn.";
    // The acknowledged error shows that errors stay visible even when acknowledged. The empty
    // value for holidayOct31 shows that a key with an empty timestamp does not hide its notice.
    Json store = Json::object();
    store[warningAcknowledgementKey(2026, "oktober", holidayOct)] = "2026-11-02T10:00:00.000Z";
    store[warningAcknowledgementKey(2026, "oktober", error)] = "2026-11-02T10:00:00.000Z";
    store[warningAcknowledgementKey(2026, "oktober", holidayOct31)] = "";

    std::vector<std::string> warnings{holidayOct, holidayOct31, error};
    // Only holidayOct disappears; the remaining warnings keep their order.
    EXPECT_EQ(filterAcknowledgedWarnings(2026, "oktober", warnings, store),
              (std::vector<std::string>{holidayOct31, error}));
    // Another month or another school year is not affected.
    EXPECT_EQ(filterAcknowledgedWarnings(2026, "november", warnings, store), warnings);
    EXPECT_EQ(filterAcknowledgedWarnings(2027, "oktober", warnings, store), warnings);
    // Without a store object, nothing is hidden.
    EXPECT_EQ(filterAcknowledgedWarnings(2026, "oktober", warnings, Json()), warnings);
}

TEST(WarningAcknowledgements, PruneDropsStaleKeysOfThisYearOnly) {
    const std::string current = "3.10.2026: Eintrag liegt auf einem Feiertag.";
    const std::string gone = "31.10.2026: Eintrag liegt auf einem Feiertag.";
    Json store = Json::object();
    store[warningAcknowledgementKey(2026, "oktober", current)] = "t1";
    store[warningAcknowledgementKey(2026, "oktober", gone)] = "t2";
    store[warningAcknowledgementKey(2027, "oktober", gone)] = "t3";
    // Checks that the year is compared as a whole field before the "|", so the key for 20261 is
    // not taken for 2026.
    store["20261|x|y"] = "t4"; // another year whose digits merely start alike

    // The current warnings are given per month. The October holiday on the 31st is gone, so its
    // 2026 key is dropped, while the 2027 key survives because only 2026 is pruned.
    Json pruned = pruneWarningAcknowledgements(store, 2026,
                                               {{"oktober", {current, "3.10.2026: Ende liegt vor Beginn."}}});
    Json expected = Json::object();
    expected[warningAcknowledgementKey(2026, "oktober", current)] = "t1";
    expected[warningAcknowledgementKey(2027, "oktober", gone)] = "t3";
    expected["20261|x|y"] = "t4";
    EXPECT_EQ(pruned, expected);

    // The same notice text in another month does not keep the October key alive.
    Json prunedElsewhere = pruneWarningAcknowledgements(store, 2026, {{"november", {current}}});
    // Keys are matched by month and text together, so the October key is dropped when that text is
    // listed only under November.
    EXPECT_FALSE(prunedElsewhere.contains(warningAcknowledgementKey(2026, "oktober", current)));
}

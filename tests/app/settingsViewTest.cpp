// The master data view through the controller and the page protocol: what a
// rendering shows, which requests re-render and which leave the fields alone, the
// confirmation round trip of a removal, and requests the page would never send.
#include "app/views/settingsView.h"

#include "app/router.h"
#include "appFixture.h"
#include "htmlTexts.h"
#include "settingsFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace taktwerk;
using taktwerk::testing::ControllerFixture;
using taktwerk::testing::occurrences;
using taktwerk::testing::SETTINGS_TODAY;
using taktwerk::testing::settingsRecord;

namespace {

// Drives the master data view the way the page does. The fixture unlocks the controller with a
// record, switches to the settings view, and then sends each request through the router as
// serialized JSON, so parsing and dispatch run together. Each test reads an Answer in two forms:
// named HTML regions that replace parts of the page, and a list of effects (setValue, setChecked,
// confirm) that effectsOf groups by element id. The cases within one test share one controller
// state and run in order, so a later case sees what earlier ones stored.
struct SettingsView : ControllerFixture {
    Router router{controller, applicationActions()};

    // Unlocks with the record and shows the master data; returns that rendering.
    Answer open(Json record = settingsRecord()) {
        // Notices are confirmed before the page starts, so the answer taken at the end holds the
        // settings rendering and nothing else.
        folder.confirmAllNotices();
        controller.startPage();
        controller.enterUnlocked(std::move(record));
        controller.switchView("settings");
        return controller.takeAnswer();
    }

    // Sends the request as text, as the page would, so a malformed or wrongly typed member is
    // refused by the router's reading of the request as well as by the action.
    RoutedAnswer run(const Json& request) { return router.runAction(request.dump()); }

    // This is a reference into the live controller state, so read it after a request to see what
    // that request stored.
    const Json& profile() { return controller.state()["profile"]; }
};

// The effects of this type, by element id.
std::map<std::string, Json> effectsOf(const Answer& answer, std::string_view type) {
    // When two effects of the type share an id, the later one wins; an effect without an id is
    // stored under the empty key.
    std::map<std::string, Json> found;
    for (const Json& effect : answer.effects()) {
        if (effect.value("type", "") == type) {
            found[effect.value("id", "")] = effect;
        }
    }
    return found;
}

bool contains(const std::string& html, std::string_view part) {
    return html.find(part) != std::string::npos;
}

// Changes a copy of the fixture record and then normalizes it for SETTINGS_TODAY, so each test
// starts from a record shaped as if it had been loaded.
Json record(const std::function<void(Json&)>& change) {
    Json changed = settingsRecord();
    change(changed);
    return normalizeLoadedState(std::move(changed), SETTINGS_TODAY);
}

} // namespace

TEST_F(SettingsView, ShowsTheProfileTheWeekdaysThePupilsAndTheContracts) {
    // A negative balance, an emptied contract hours field and two ticked weekdays, plus two more
    // periods: c2 has no dates and c3 has both dates and its own weekday.
    Answer shown = open(record([](Json& r) {
        r["profile"]["openingBalance"] = -12.5;
        r["profile"]["contractHours"] = "";
        r["profile"]["workWeekdays"] = {1, 3};
        r["contractPeriods"].push_back(Json{
            {"id", "c2"}, {"label", "Vertrag 2"}, {"validFrom", ""}, {"validTo", ""}, {"hoursPerWeek", 10}});
        r["contractPeriods"].push_back(Json{{"id", "c3"},
                                            {"label", "Vertrag 3"},
                                            {"validFrom", "2027-01-01"},
                                            {"validTo", "2027-06-30"},
                                            {"hoursPerWeek", 19.5},
                                            {"workWeekdays", {2}}});
    }));
    std::map<std::string, Json> values = effectsOf(shown, "setValue");
    // workDays is expected as "2" because the two ticked weekdays (1 and 3) set it, whatever count
    // the record held before.
    const std::pair<const char*, const char*> expected[] = {
        {"firstName", "Erika"}, {"lastName", "Muster"}, {"contractHours", ""},
        {"workDays", "2"},      {"vacationDays", "30"}, {"openingBalance", "-12.5"},
    };
    for (auto [id, value] : expected) {
        ASSERT_TRUE(values.contains(id)) << id;
        EXPECT_EQ(values[id]["value"], value) << id;
        // Rendering never sets force; only a refused typed value is forced back, as the typing
        // test below shows.
        EXPECT_FALSE(values[id].contains("force")) << id << ": a focused field keeps what is typed";
    }
    std::map<std::string, Json> checks = effectsOf(shown, "setChecked");
    // Only weekdays 1 to 5 have boxes; exactly the two ticked days are checked.
    for (int weekday = 1; weekday <= 5; ++weekday) {
        EXPECT_EQ(checks.at(workWeekdayBoxId(weekday))["checked"], weekday == 1 || weekday == 3) << weekday;
    }
    const std::string& selector = shown.regions().at("workdaySelector");
    EXPECT_TRUE(contains(
        selector, R"(id="workWeekday3" value="3" checked="" data-weekday="3" data-action="workWeekday")"))
        << selector;
    EXPECT_TRUE(contains(selector,
                         "Die ausgewählten Tage gelten für Sollzeit und Urlaub; abweichende tatsächliche "
                         "Schultage im Stundenplan bleiben zulässig."));
    EXPECT_EQ(shown.hasClass("workdaySelector", "is-incomplete"), false);

    // The fixture has two pupils, and each one, including the second (s2), gets a delete button
    // while more than one remains.
    const std::string& students = shown.regions().at("studentEditor");
    EXPECT_TRUE(contains(students, ">Kind 2</span>"));
    EXPECT_TRUE(contains(students, R"(value="Kind B" placeholder="Bezeichnung / Pseudonym" )"
                                   R"(aria-label="Bezeichnung / Pseudonym für Kind 2")"));
    EXPECT_TRUE(contains(students, R"(data-action="deleteStudent" data-student-id="s2">Entfernen</button>)"));

    const std::string& contracts = shown.regions().at("contractPeriodEditor");
    // Period 1 has no end date, c2 has no start date, and c3 has both. So two notes are expected,
    // and c3, with both dates, gets none.
    EXPECT_TRUE(contains(contracts, "<p class=\"contract-note\">läuft ohne Enddatum</p>"))
        << "Vertrag 1 is open";
    EXPECT_TRUE(
        contains(contracts, "<strong>Warnung: Gültig-von-Datum fehlt; Zeitraum bitte prüfen.</strong>"));
    EXPECT_EQ(occurrences(contracts, "contract-note"), 2u) << "no note for a period with both dates";
    EXPECT_EQ(occurrences(contracts, ">Entfernen</button>"), 3u) << "every period can be removed";
    EXPECT_TRUE(contains(contracts, R"(id="contractPeriod-c3-hoursPerWeek" value="19.5")"));
    EXPECT_TRUE(
        contains(contracts, R"(id="contractPeriod-c3-validTo" value="2027-06-30" placeholder="offen")"));
    // c3 keeps only weekday 2 ticked: box 2 carries checked="" and box 1 goes straight on to
    // data-action with no checked attribute.
    EXPECT_TRUE(contains(contracts, R"(id="contractPeriod-c3-weekday2" value="2" checked="")"));
    EXPECT_TRUE(contains(contracts, R"(id="contractPeriod-c3-weekday1" value="1" data-action)"));
}

TEST_F(SettingsView, ADeclaredWeekWithoutWeekdaysIsMarkedUntilADayIsTicked) {
    // Three declared work days with no weekday ticked. The selector shows the count in its warning
    // and is marked incomplete until a box is ticked.
    Answer shown = open(record([](Json& r) {
        r["profile"]["workWeekdays"] = Json::array();
        r["profile"]["workDays"] = 3;
    }));
    EXPECT_TRUE(
        contains(shown.regions().at("workdaySelector"),
                 "Für 3 Arbeitstage/Woche fehlen die Wochentage für Sollzeit und Urlaub. Bitte auswählen."));
    EXPECT_EQ(shown.hasClass("workdaySelector", "is-incomplete"), true);
    for (const auto& [id, effect] : effectsOf(shown, "setChecked")) {
        EXPECT_EQ(effect["checked"], false) << id;
    }

    // The page sends the weekday both in args and in value, and checked as a JSON boolean.
    RoutedAnswer ticked =
        run({{"action", "workWeekday"}, {"args", {{"weekday", "2"}}}, {"value", "2"}, {"checked", true}});
    ASSERT_EQ(ticked.httpStatus, 200);
    EXPECT_EQ(profile()["workWeekdays"], Json::array({2}));
    EXPECT_EQ(ticked.answer.hasClass("workdaySelector", "is-incomplete"), false);
    EXPECT_TRUE(contains(ticked.answer.regions().at("workdaySelector"), "Die ausgewählten Tage gelten"));
    // After one box is ticked, the work days field follows the ticked count: 3 becomes 1.
    EXPECT_EQ(effectsOf(ticked.answer, "setValue")["workDays"]["value"], "1");
}

TEST_F(SettingsView, TypingStoresWithoutRenderingAndPutsBackOnlyRefusedValues) {
    open();
    // One typed value per case, with the JSON pointer where it must land, the value stored there,
    // any value forced back into the field, and the expected status text.
    struct Case {
        const char* name;
        Json request;
        std::string_view member; // JSON pointer into the state
        Json stored;
        // Set when the value is refused. It names the one field id and the text written back with
        // force true, so the field drops what was typed.
        std::optional<std::pair<std::string, std::string>> forcedValue;
        std::string_view status;
    };
    // The cases run on one state in order. The emptied start of c1 comes last, so earlier cases
    // still see its date.
    const Case cases[] = {
        {"first name", {{"action", "firstName"}, {"value", "Anna"}}, "/profile/firstName", "Anna", {}, ""},
        {"negative contract hours",
         {{"action", "contractHours"}, {"value", "-5"}},
         "/profile/contractHours",
         0,
         std::pair<std::string, std::string>{"contractHours", "0"},
         ""},
        {"emptied contract hours",
         {{"action", "contractHours"}, {"value", ""}},
         "/profile/contractHours",
         0,
         {},
         ""},
        {"opening balance",
         {{"action", "openingBalance"}, {"value", "-12.5"}},
         "/profile/openingBalance",
         -12.5,
         {},
         ""},
        {"pupil name",
         {{"action", "studentName"}, {"args", {{"studentId", "s1"}}}, {"value", "K1"}},
         "/schedulePeriods/1/children/0/name",
         "K1",
         {},
         ""},
        {"negative weekly hours",
         {{"action", "contractPeriodField"},
          {"args", {{"periodId", "c1"}, {"field", "hoursPerWeek"}}},
          {"value", "-2"}},
         "/contractPeriods/0/hoursPerWeek",
         0,
         std::pair<std::string, std::string>{"contractPeriod-c1-hoursPerWeek", "0"},
         ""},
        {"emptied start",
         {{"action", "contractPeriodField"},
          {"args", {{"periodId", "c1"}, {"field", "validFrom"}}},
          {"value", ""}},
         "/contractPeriods/0/validFrom",
         "",
         {},
         "Warnung: Beim Vertragszeitraum fehlt gültig von; Zeitraum bitte prüfen"},
    };
    for (const Case& c : cases) {
        RoutedAnswer routed = run(c.request);
        ASSERT_EQ(routed.httpStatus, 200) << c.name << ": " << routed.answer.status().value_or("");
        // The pupil's name is checked at its place in the schedule periods' children, as the case
        // lists it, not under the profile.
        EXPECT_EQ(controller.state().at(Json::json_pointer(std::string(c.member))), c.stored) << c.name;
        // A typing request must not replace any region, or the field under the caret would be
        // rebuilt and the input lost.
        EXPECT_TRUE(routed.answer.regions().empty()) << c.name << ": nothing re-rendered under the caret";
        std::map<std::string, Json> values = effectsOf(routed.answer, "setValue");
        if (c.forcedValue) {
            ASSERT_EQ(values.size(), 1u) << c.name;
            EXPECT_EQ(values[c.forcedValue->first]["value"], c.forcedValue->second) << c.name;
            EXPECT_EQ(values[c.forcedValue->first]["force"], true) << c.name;
        } else {
            EXPECT_TRUE(values.empty()) << c.name;
        }
        EXPECT_EQ(routed.answer.status().value_or(""), c.status) << c.name;
    }
}

TEST_F(SettingsView, TheLastTickedWeekdayIsTickedAgain) {
    // The profile has one weekday ticked (4), and period c1 has one (2), so unticking either would
    // leave none.
    open(record([](Json& r) {
        r["profile"]["workWeekdays"] = {4};
        r["contractPeriods"][0]["workWeekdays"] = {2};
    }));
    // A copy of the state is kept to prove that both refused unticks store nothing.
    Json before = controller.state();
    RoutedAnswer profileBox =
        run({{"action", "workWeekday"}, {"args", {{"weekday", "4"}}}, {"value", "4"}, {"checked", false}});
    EXPECT_EQ(profileBox.answer.status(), "Mindestens ein regelmäßiger Arbeitstag muss ausgewählt sein");
    // The refusal re-ticks the box through a setChecked effect, since the browser has already
    // cleared it.
    EXPECT_EQ(effectsOf(profileBox.answer, "setChecked")["workWeekday4"]["checked"], true);

    RoutedAnswer contractBox = run({{"action", "contractWeekday"},
                                    {"args", {{"periodId", "c1"}, {"weekday", "2"}}},
                                    {"value", "2"},
                                    {"checked", false}});
    EXPECT_EQ(contractBox.answer.status(),
              "Mindestens ein Arbeitstag für Sollzeit und Urlaub muss je Vertragszeitraum ausgewählt sein");
    EXPECT_EQ(effectsOf(contractBox.answer, "setChecked")["contractPeriod-c1-weekday2"]["checked"], true);
    // Like typing, a refused box changes one box and re-renders no region.
    EXPECT_TRUE(contractBox.answer.regions().empty());
    EXPECT_EQ(controller.state(), before);
}

TEST_F(SettingsView, RemovalsAskFirstAndTheConfirmedRepeatRemoves) {
    open();
    struct Case {
        Json request;
        const char* question;
        const char* region;
        // Counts the removable items in the state, so the test can see that the first request
        // removes nothing and the confirmed repeat removes exactly one.
        std::function<std::size_t(const Json&)> count;
    };
    const Case cases[] = {
        {{{"action", "deleteStudent"}, {"args", {{"studentId", "s1"}}}},
         "Kind A wirklich entfernen? Zugehörige Stundenplanzeiten werden entfernt.",
         "studentEditor",
         [](const Json& state) { return state["profile"]["students"].size(); }},
        {{{"action", "deleteContractPeriod"}, {"args", {{"periodId", "c1"}}}},
         "Vertrag 1 wirklich entfernen?",
         "contractPeriodEditor",
         [](const Json& state) { return state["contractPeriods"].size(); }},
    };
    for (const Case& c : cases) {
        std::size_t before = c.count(controller.state());
        RoutedAnswer asked = run(c.request);
        // The unconfirmed request answers with exactly one confirm effect. Its text is the
        // question, and "then" is the request itself for the page to send again.
        ASSERT_EQ(asked.answer.effects().size(), 1u) << c.question;
        const Json& confirm = asked.answer.effects()[0];
        EXPECT_EQ(confirm["type"], "confirm");
        EXPECT_EQ(confirm["text"], c.question);
        EXPECT_EQ(confirm["then"], c.request) << "the page repeats the request";
        EXPECT_EQ(c.count(controller.state()), before) << "nothing before the answer";

        // The page answers the question by repeating "then" with confirmed set to true; only that
        // repeat removes anything.
        Json repeated = confirm["then"];
        repeated["confirmed"] = true;
        RoutedAnswer removed = run(repeated);
        ASSERT_EQ(removed.httpStatus, 200);
        EXPECT_EQ(c.count(controller.state()), before - 1) << c.question;
        EXPECT_TRUE(removed.answer.regions().contains(c.region)) << c.question;
    }
    // After both removals a full rendering is taken. One pupil is left, with no delete button, and
    // the only contract period is gone, so its editor renders as an empty string.
    controller.render();
    Answer shown = controller.takeAnswer();
    EXPECT_FALSE(contains(shown.regions().at("studentEditor"), "Entfernen"))
        << "the only pupil has no button";
    EXPECT_EQ(shown.regions().at("contractPeriodEditor"), "");
}

TEST_F(SettingsView, AddingRendersTheNewRows) {
    open();
    // The fixture has two pupils, so the new one is numbered Kind 3, and the first schedule
    // period's children grow from 2 to 3.
    RoutedAnswer pupil = run({{"action", "addStudent"}});
    ASSERT_EQ(pupil.httpStatus, 200);
    EXPECT_TRUE(contains(pupil.answer.regions().at("studentEditor"), ">Kind 3</span>"));
    EXPECT_EQ(controller.state()["schedulePeriods"][0]["children"].size(), 3u);

    // The default record has one contract period, so the new one gets the label "Vertrag 2" and a
    // status asking for its start.
    RoutedAnswer contract = run({{"action", "addContractPeriod"}});
    ASSERT_EQ(contract.httpStatus, 200);
    EXPECT_TRUE(contains(contract.answer.regions().at("contractPeriodEditor"), R"(value="Vertrag 2")"));
    EXPECT_EQ(contract.answer.status(),
              "Neuer Vertragszeitraum angelegt: Beginn bitte festlegen; ein offener oder bereits bis "
              "Schuljahresende laufender Vertrag verhindert eine eindeutige automatische Fortsetzung");
}

TEST_F(SettingsView, RequestsThePageWouldNotSendAreRefusedAndChangeNothing) {
    open();
    struct Case {
        const char* name;
        Json request;
        // Most cases expect HTTP 400 with this status text; null marks the one request that is
        // accepted with 200 and leaves the state as it was.
        const char* message; // nullptr: accepted and ignored
    };
    const Case cases[] = {
        {"weekday 6",
         {{"action", "workWeekday"}, {"args", {{"weekday", "6"}}}, {"checked", true}},
         "Unbekannter Wochentag."},
        {"weekday as words",
         {{"action", "workWeekday"}, {"args", {{"weekday", "Mo"}}}, {"checked", false}},
         "Unbekannter Wochentag."},
        {"weekday 01",
         {{"action", "workWeekday"}, {"args", {{"weekday", "01"}}}, {"checked", false}},
         "Unbekannter Wochentag."},
        {"box without its state",
         {{"action", "workWeekday"}, {"args", {{"weekday", "1"}}}},
         "Die Anfrage ist unvollständig: checked fehlt."},
        {"hours as a JSON number",
         {{"action", "contractHours"}, {"value", 5}},
         "Die Anfrage ist unvollständig: value fehlt."},
        {"unknown pupil",
         {{"action", "studentName"}, {"args", {{"studentId", "s9"}}}, {"value", "X"}},
         "Unbekanntes Kind."},
        {"pupil without id",
         {{"action", "deleteStudent"}, {"confirmed", true}},
         "Die Anfrage ist unvollständig: studentId fehlt."},
        {"unknown field",
         {{"action", "contractPeriodField"}, {"args", {{"periodId", "c1"}, {"field", "id"}}}, {"value", "x"}},
         "Unbekanntes Feld."},
        {"unknown period's box",
         {{"action", "contractWeekday"}, {"args", {{"periodId", "c9"}, {"weekday", "1"}}}, {"checked", true}},
         "Unbekannter Vertragszeitraum."},
        {"unknown period removed",
         {{"action", "deleteContractPeriod"}, {"args", {{"periodId", "c9"}}}, {"confirmed", true}},
         "Unbekannter Vertragszeitraum."},
        {"field of a period removed meanwhile",
         {{"action", "contractPeriodField"},
          {"args", {{"periodId", "c9"}, {"field", "label"}}},
          {"value", "x"}},
         nullptr},
    };
    // All cases are checked against one snapshot, so none of them, refused or ignored, may change
    // the state.
    Json before = controller.state();
    for (const Case& c : cases) {
        RoutedAnswer routed = run(c.request);
        if (c.message == nullptr) {
            EXPECT_EQ(routed.httpStatus, 200) << c.name;
        } else {
            EXPECT_EQ(routed.httpStatus, 400) << c.name;
            EXPECT_EQ(routed.answer.status(), c.message) << c.name;
        }
        EXPECT_EQ(controller.state(), before) << c.name;
    }
    // Removing s2 with confirmed set leaves one pupil, so the next removal is refused with 400
    // before any confirm question is asked.
    ASSERT_EQ(
        run({{"action", "deleteStudent"}, {"args", {{"studentId", "s2"}}}, {"confirmed", true}}).httpStatus,
        200);
    RoutedAnswer only = run({{"action", "deleteStudent"}, {"args", {{"studentId", "s1"}}}});
    EXPECT_EQ(only.httpStatus, 400);
    EXPECT_EQ(only.answer.status(), "Das einzige Kind kann nicht entfernt werden.");
}

TEST_F(SettingsView, UserTextReachesTheListsOnlyEscaped) {
    // The names are set to contain markup, a quote and a closing tag, so the test can check that
    // the lists escape them.
    open(record([](Json& r) {
        r["profile"]["students"][0]["name"] = "<img src=x onerror=alert(1)>";
        r["contractPeriods"][0]["label"] = "\"><script>alert(1)</script>";
    }));
    run({{"action", "firstName"}, {"value", "<b>Anna</b>"}});
    controller.render();
    Answer shown = controller.takeAnswer();
    const std::string& students = shown.regions().at("studentEditor");
    const std::string& contracts = shown.regions().at("contractPeriodEditor");
    // Inside the value attribute, angle brackets become &lt; and &gt; and a double quote becomes
    // &quot;, so the text cannot close the attribute or open a tag.
    EXPECT_TRUE(contains(students, "value=\"&lt;img src=x onerror=alert(1)&gt;\"")) << students;
    EXPECT_TRUE(contains(contracts, "value=\"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\""))
        << contracts;
    for (const std::string* html : {&students, &contracts}) {
        EXPECT_FALSE(contains(*html, "<img")) << *html;
        EXPECT_FALSE(contains(*html, "<script")) << *html;
    }
    // The first name reaches the page as a setValue effect carrying the raw text. It is written as
    // a field value, not as markup.
    EXPECT_EQ(effectsOf(shown, "setValue")["firstName"]["value"], "<b>Anna</b>")
        << "a field value, never markup";
}

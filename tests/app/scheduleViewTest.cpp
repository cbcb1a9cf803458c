// The timetable view through the controller and the router, as the page drives it:
// the rendered certificate days and editor, typing that answers with the live
// figures only, the confirmation before a period goes, the certificate end time put
// back to 10:40, requests the page never sends, and pupil names and labels that
// hold markup.
#include "app/router.h"
#include "appFixture.h"
#include "calculations/recordAccess.h"
#include "htmlTexts.h"
#include "scheduleFixture.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using taktwerk::testing::ControllerFixture;
using taktwerk::testing::occurrences;
using taktwerk::testing::pupilChild;
using taktwerk::testing::schedulePeriod;
using taktwerk::testing::scheduleRecord;
using taktwerk::testing::scheduleRecordWith;
using taktwerk::testing::visibleText;
using taktwerk::testing::week;

namespace {

// The outer HTML of the element with this id, or "" when there is none.
std::string elementHtml(const std::string& html, const std::string& id) {
    // The closing quote in the search keeps an id such as schedule-0 from matching
    // schedule-0-label. Only the first element with that id is found.
    std::size_t at = html.find(" id=\"" + id + "\"");
    if (at == std::string::npos) {
        return "";
    }
    // The element starts at the last '<' before its id attribute.
    std::size_t start = html.rfind('<', at);
    // The tag name runs from just after '<' to the first blank or '>'.
    std::string tag = html.substr(start + 1, html.find_first_of(" >", start) - start - 1);
    // An input has no closing tag, so its start tag alone is the element.
    if (tag == "input") {
        return html.substr(start, html.find('>', start) + 1 - start);
    }
    // Depth counts nested elements of the same tag name. The start tag itself raises it to 1, so
    // the matching close brings it back to 0.
    int depth = 0;
    for (std::size_t position = start; position < html.size(); ++position) {
        // "</" plus the name plus ">" is the name's length plus 3.
        if (html.compare(position, tag.size() + 3, "</" + tag + ">") == 0) {
            if (--depth == 0) {
                return html.substr(start, position + tag.size() + 3 - start);
            }
        } else if (html.compare(position, tag.size() + 1, "<" + tag) == 0 &&
                   (html[position + tag.size() + 1] == ' ' || html[position + tag.size() + 1] == '>')) {
            ++depth;
        }
    }
    // Without a matching close, the rest of the page is returned.
    return html.substr(start);
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Anna 08:00-12:00 and Ben 11:30-13:00 on Monday of the even week, nothing in the odd week.
Json conflictRecord() {
    // Anna's empty odd Monday takes over 08:00-12:00, so this pair also conflicts in the odd week.
    return scheduleRecord(week({{"Mo", "08:00", "12:00"}}), {}, week({{"Mo", "11:30", "13:00"}}));
}

// The fixture routes each request as JSON text, the way the page sends it, so refusals show up as
// HTTP statuses.
struct ScheduleView : ControllerFixture {
    Router router{controller, applicationActions()};
    // This is the revision after unlocking and before the view is shown; tests compare against it
    // to see whether anything was saved.
    long long openedRevision = 0;

    // The view shown with this record; returns the answer of the first rendering.
    Answer open(Json state) {
        // The steps run in this order: notices, page start, unlock with the record, then the view
        // switch. The unlock answer is discarded, so the returned answer is the schedule view's
        // first rendering.
        folder.confirmAllNotices();
        controller.startPage();
        controller.enterUnlocked(std::move(state));
        controller.takeAnswer();
        // The revision is taken before the switch, so a test can tell that showing the view alone
        // saved nothing.
        openedRevision = revision();
        controller.switchView("schedule");
        return controller.takeAnswer();
    }
    RoutedAnswer send(const Json& request) { return router.runAction(request.dump()); }
    // A time field of Anna's (k1) or Ben's (k2) row, as the page sends it.
    RoutedAnswer typeTime(const char* childId, const char* week, const char* day, const char* field,
                          const char* value, const char* partner) {
        // The partner is the current text of the slot's other field, sent together with the typed
        // value.
        return send(
            Json{{"action", "updateSchedule"},
                 {"args",
                  {{"periodId", "p1"}, {"childId", childId}, {"field", field}, {"week", week}, {"day", day}}},
                 {"value", value},
                 {"partner", partner}});
    }
    // Lead and lag belong to the child as a whole, so these requests carry no week or day.
    RoutedAnswer typeLeadLag(const char* childId, const char* field, const char* value) {
        return send(Json{{"action", "updateSchedule"},
                         {"args", {{"periodId", "p1"}, {"childId", childId}, {"field", field}}},
                         {"value", value}});
    }
    // Index 0 is Anna (k1) and index 1 is Ben (k2) in the records built by scheduleRecord.
    const Json& child(std::size_t index) {
        return controller.state()["schedulePeriods"][0]["children"][index];
    }
    // Tests treat a rise of this counter as a save.
    long long revision() { return controller.viewState().dataRevision; }
};

} // namespace

// Period p2 has no dates and is listed before p1. The empty certificate days make the view compute
// both days.
TEST_F(ScheduleView, TheViewShowsTheCertificateDaysAndOneBlockPerPeriod) {
    Json state = scheduleRecordWith(Json::array(
        {schedulePeriod("p2", "Stundenplan 2", "", "",
                        Json::array({pupilChild("k3", "s1", "Anna", week({{"Mo", "08:00", "12:00"}}))})),
         schedulePeriod("p1", "Stundenplan 1", "2026-08-01", "2027-01-31",
                        Json::array({pupilChild("k1", "s1", "Anna", week({{"Mo", "08:00", "12:00"}}))}))}));
    state["certificateDays"] = Json::array();
    Answer answer = open(std::move(state));

    // The visible text only says both days are computed; the dates and times are checked in the
    // value attributes below.
    EXPECT_EQ(visibleText(answer.regions().at("certificateEditor")),
              "Zeugnisausgabe Halbjahr berechnet Zeugnisausgabe Schuljahresende berechnet");
    EXPECT_TRUE(contains(answer.regions().at("certificateEditor"), "value=\"2027-01-29\""));
    EXPECT_TRUE(contains(answer.regions().at("certificateEditor"), "value=\"10:40\""));
    // The computed days are stored as soon as the view is shown, without changing the revision.
    EXPECT_EQ(controller.state()["certificateDays"].size(), 2u) << "stored when the view is shown";
    EXPECT_EQ(revision(), openedRevision) << "without a save";
    Json setValue{{"type", "setValue"}, {"id", "certificateEndTime"}, {"value", "10:40"}};
    // The effect is compared as a whole, so this setValue carries no force flag.
    EXPECT_NE(std::find(answer.effects().begin(), answer.effects().end(), setValue), answer.effects().end());

    const std::string& editor = answer.regions().at("scheduleEditor");
    // With two periods, each one offers a remove button.
    EXPECT_EQ(occurrences(editor, ">Entfernen</button>"), 2u);
    EXPECT_EQ(occurrences(visibleText(editor),
                          "Warnung: Gültig-von-Datum fehlt; Stundenplanzeitraum bitte prüfen."),
              1u);
    // schedule-0 is the block of p2, the period without a start date, and it alone carries the
    // warning.
    EXPECT_TRUE(contains(elementHtml(editor, "schedule-0"), "Warnung: Gültig-von-Datum fehlt"))
        << "the period without start, listed first";
    EXPECT_TRUE(contains(editor, "value=\"Stundenplan 2\""));

    // open can be called again on the same fixture, which here shows a record with a single
    // period.
    Answer single = open(conflictRecord());
    EXPECT_FALSE(contains(single.regions().at("scheduleEditor"), "Entfernen")) << "the only period stays";
}

// Row ids follow the pattern schedule-period-child-week-day.
TEST_F(ScheduleView, RowsShowTakenOverDaysAndConflicts) {
    Answer answer = open(conflictRecord());
    const std::string& editor = answer.regions().at("scheduleEditor");

    // Anna's odd Monday is empty. The taken-over 08:00-12:00 is shown as a placeholder and a hint,
    // not as values, and it still conflicts with Ben.
    std::string inherited = elementHtml(editor, "schedule-0-0-oddWeek-Mo");
    EXPECT_TRUE(contains(inherited, "class=\"schedule-row is-inherited has-conflict\""));
    EXPECT_TRUE(contains(elementHtml(inherited, "schedule-0-0-oddWeek-Mo-from"), "placeholder=\"08:00\""));
    EXPECT_TRUE(contains(elementHtml(inherited, "schedule-0-0-oddWeek-Mo-from"), "value=\"\""));
    EXPECT_EQ(visibleText(elementHtml(inherited, "schedule-0-0-oddWeek-Mo-to-hint")), "12:00");
    // Hours use a decimal comma. Four hours is 08:00-12:00 with no lead or lag.
    EXPECT_EQ(visibleText(elementHtml(inherited, "schedule-0-0-oddWeek-Mo-figures")),
              "Pause 0 min 4,00 h wie andere Woche 11:30-12:00 mit Ben");

    std::string own = elementHtml(editor, "schedule-0-1-evenWeek-Mo");
    EXPECT_TRUE(contains(own, "class=\"schedule-row has-conflict\""));
    EXPECT_TRUE(contains(elementHtml(own, "schedule-0-1-evenWeek-Mo-from"), "value=\"11:30\""));
    EXPECT_FALSE(contains(elementHtml(own, "schedule-0-1-evenWeek-Mo-from"), "placeholder"));
    // Ben's own 11:30-13:00 is 1,50 h.
    EXPECT_EQ(visibleText(elementHtml(own, "schedule-0-1-evenWeek-Mo-figures")),
              "Pause 0 min 1,50 h 11:30-12:00 mit Anna");
    // An empty day with nothing to take over shows no figures at all.
    EXPECT_EQ(visibleText(elementHtml(editor, "schedule-0-1-evenWeek-Di-figures")), "");

    EXPECT_EQ(visibleText(elementHtml(editor, "schedule-0-0-summary")),
              "Anna gerade 4,00 h ungerade 4,00 h Schülerzeit ohne Vor-/Nachlauf Konflikt");
    // Ben's odd total is also 1,50 h, because his empty odd Monday takes over the even slot.
    EXPECT_EQ(visibleText(elementHtml(editor, "schedule-0-1-summary")),
              "Ben gerade 1,50 h ungerade 1,50 h Schülerzeit ohne Vor-/Nachlauf Konflikt");
    EXPECT_EQ(visibleText(elementHtml(editor, "schedule-0-0-evenWeek-summary")), "Gerade Woche · 4,00 h");

    // The child block open, the even week open, the odd week closed.
    EXPECT_EQ(occurrences(editor, "<details class=\"collapsible schedule-child\" open=\"\""), 2u);
    EXPECT_EQ(occurrences(editor, "<details class=\"collapsible schedule-week\" open=\"\""), 2u);
    EXPECT_EQ(occurrences(editor, "<details class=\"collapsible schedule-week\" data-action"), 2u);

    // Ben moves to 12:00: no conflict any more, and only the figures come back.
    RoutedAnswer moved = typeTime("k2", "evenWeek", "Mo", "from", "12:00", "13:00");
    ASSERT_EQ(moved.httpStatus, 200);
    EXPECT_EQ(visibleText(moved.answer.regions().at("schedule-0-0-summary")),
              "Anna gerade 4,00 h ungerade 4,00 h Schülerzeit ohne Vor-/Nachlauf");
    EXPECT_EQ(visibleText(moved.answer.regions().at("schedule-0-0-oddWeek-Mo-figures")),
              "Pause 0 min 4,00 h wie andere Woche");
    EXPECT_EQ(moved.answer.hasClass("schedule-0-0-oddWeek-Mo", "has-conflict"), false);
    EXPECT_EQ(moved.answer.hasClass("schedule-0-0-oddWeek-Mo", "is-inherited"), true);
}

// The steps run in order on Anna's even Wednesday, each building on what the previous one stored.
// A refused step leaves the last saved 09:00-12:00 in place, which is why its figures still show
// 3,00 h. The odd Wednesday takes that slot over until both times are emptied.
TEST_F(ScheduleView, TypingAnswersWithTheLiveFiguresAndTheMessagesOfThePair) {
    open(conflictRecord());
    struct Step {
        const char* name;
        const char* field;
        const char* value;
        const char* partner;
        const char* status; // "" when the status line stays
        bool saved;
        const char* figures; // Anna's Wednesday row of the even week afterwards
        const char* odd;     // the odd week's Wednesday row
    };
    const Step steps[] = {
        {"09:00 typed into an empty day", "from", "09:00", "",
         "Stundenplanzeit nicht gespeichert: Von und Bis müssen beide ausgefüllt oder beide leer sein.",
         false, "", ""},
        {"the end follows", "to", "12:00", "09:00", "", true, "Pause 0 min 3,00 h",
         "Pause 0 min 3,00 h wie andere Woche"},
        {"the end before the start", "to", "08:30", "09:00",
         "Stundenplanzeit nicht gespeichert: Bis muss nach Von liegen.", false, "Pause 0 min 3,00 h",
         "Pause 0 min 3,00 h wie andere Woche"},
        {"the start emptied", "from", "", "12:00",
         "Stundenplanzeit nicht gespeichert: Von und Bis müssen beide ausgefüllt oder beide leer sein.",
         false, "Pause 0 min 3,00 h", "Pause 0 min 3,00 h wie andere Woche"},
        {"both emptied", "to", "", "", "Stundenplanzeit gelöscht", true, "", ""},
    };
    for (const Step& step : steps) {
        long long before = revision();
        std::string status = controller.status();
        RoutedAnswer answer = typeTime("k1", "evenWeek", "Mi", step.field, step.value, step.partner);
        ASSERT_EQ(answer.httpStatus, 200) << step.name;
        // An empty expected status means the status line must stay as it was before the step.
        EXPECT_EQ(controller.status(), *step.status ? std::string(step.status) : status) << step.name;
        EXPECT_EQ(revision() > before, step.saved) << step.name;
        const auto& regions = answer.answer.regions();
        EXPECT_EQ(visibleText(regions.at("schedule-0-0-evenWeek-Mi-figures")), step.figures) << step.name;
        EXPECT_EQ(visibleText(regions.at("schedule-0-0-oddWeek-Mi-figures")), step.odd) << step.name;
        // Typing answers only with regions of this period, never with the whole editor.
        for (const auto& [id, html] : regions) {
            EXPECT_EQ(id.rfind("schedule-0-", 0), 0u)
                << step.name << ": " << id << " is no figure of the period";
        }
        // No effect is returned, so the field being typed in is never overwritten.
        EXPECT_TRUE(answer.answer.effects().empty()) << step.name << ": no field is overwritten";
    }
    // Emptying both times removes the day from the week instead of keeping an empty slot.
    EXPECT_FALSE(child(0)["evenWeek"].contains("Mi"));
}

// The page sends lead and lag as text. A numeric value is refused among the requests further
// below.
TEST_F(ScheduleView, LeadAndLagAreCorrectedInTheFieldAndWidenTheDuration) {
    open(scheduleRecord(week({{"Mo", "08:00", "13:30"}, {"Di", "08:00", "14:00"}})));
    RoutedAnswer twenty = typeLeadLag("k1", "preLeadMinutes", "20");
    ASSERT_EQ(twenty.httpStatus, 200);
    // The typed 20 is stored as 15 and pushed back into the field with force. The figures then
    // show 07:45-13:30, which is 345 minutes or 5,75 h.
    EXPECT_EQ(child(0)["preLeadMinutes"], 15);
    Json corrected{
        {"type", "setValue"}, {"id", "schedule-0-0-preLeadMinutes"}, {"value", "15"}, {"force", true}};
    EXPECT_EQ(twenty.answer.effects(), Json::array({corrected}));
    EXPECT_EQ(visibleText(twenty.answer.regions().at("schedule-0-0-evenWeek-Mo-figures")),
              "Pause 0 min 5,75 h");

    RoutedAnswer lag = typeLeadLag("k1", "postLeadMinutes", "15");
    EXPECT_TRUE(lag.answer.effects().empty()) << "a value in range stays as typed";
    EXPECT_EQ(visibleText(lag.answer.regions().at("schedule-0-0-evenWeek-Mo-figures")), "Pause 0 min 6,00 h")
        << "07:45-13:45";
    EXPECT_EQ(visibleText(lag.answer.regions().at("schedule-0-0-evenWeek-Di-figures")), "Pause 0 min 6,00 h")
        << "07:45-14:15 less 30 minutes";
    // Monday and Tuesday each come to 6,00 h, giving 12,00 h for the even week.
    EXPECT_EQ(visibleText(lag.answer.regions().at("schedule-0-0-evenWeek-summary")),
              "Gerade Woche · 12,00 h");
}

TEST_F(ScheduleView, APeriodGoesOnlyAfterTheConfirmation) {
    open(scheduleRecordWith(Json::array(
        {schedulePeriod("p2", "Stundenplan 2", "2027-01-01", "2027-08-18",
                        Json::array({pupilChild("k3", "s1", "Anna", week({{"Mo", "08:00", "12:00"}}))})),
         schedulePeriod("p1", "Stundenplan 1", "2026-08-01", "2026-12-31",
                        Json::array({pupilChild("k1", "s1", "Anna", week({{"Mo", "08:00", "12:00"}}))}))})));
    Json before = controller.state();
    // Without "confirmed" the request only asks; the confirm effect carries the same request back
    // as "then".
    Json request{{"action", "deleteSchedulePeriod"}, {"args", {{"periodId", "p2"}}}};
    RoutedAnswer asked = send(request);
    ASSERT_EQ(asked.httpStatus, 200);
    ASSERT_EQ(asked.answer.effects().size(), 1u);
    const Json& confirm = asked.answer.effects()[0];
    EXPECT_EQ(confirm["type"], "confirm");
    EXPECT_EQ(confirm["text"], "Stundenplan 2 wirklich entfernen?");
    EXPECT_EQ(confirm["then"], request);
    EXPECT_EQ(controller.state(), before) << "cancelled: nothing changes";

    // The page resends the request from "then" with "confirmed" set once the user agrees.
    Json confirmed = confirm["then"];
    confirmed["confirmed"] = true;
    RoutedAnswer removed = send(confirmed);
    ASSERT_EQ(removed.httpStatus, 200);
    ASSERT_EQ(controller.state()["schedulePeriods"].size(), 1u);
    EXPECT_EQ(controller.state()["schedulePeriods"][0]["id"], "p1");
    EXPECT_GT(revision(), openedRevision);
    // With one period left, no remove button is shown.
    EXPECT_FALSE(contains(removed.answer.regions().at("scheduleEditor"), "Entfernen"));

    // The last remaining period cannot be removed even when confirmed.
    RoutedAnswer last =
        send(Json{{"action", "deleteSchedulePeriod"}, {"args", {{"periodId", "p1"}}}, {"confirmed", true}});
    EXPECT_EQ(last.httpStatus, 400);
    EXPECT_EQ(controller.state()["schedulePeriods"].size(), 1u);
}

// p1 already reaches the accounting end, so the new period gets no dates. It is listed first as
// schedule-0, and p1 moves to schedule-1.
TEST_F(ScheduleView, AddingAPeriodAfterThePeriodThatReachesTheEndAsksForItsDates) {
    open(conflictRecord());
    RoutedAnswer added = send(Json{{"action", "addSchedulePeriod"}});
    ASSERT_EQ(added.httpStatus, 200);
    EXPECT_EQ(controller.status(),
              "Neuer Stundenplan angelegt: Gültigkeitszeitraum bitte festlegen; eine überschneidungsfreie "
              "Fortsetzung war nicht eindeutig ableitbar");
    const std::string& editor = added.answer.regions().at("scheduleEditor");
    std::string first = elementHtml(editor, "schedule-0");
    EXPECT_TRUE(contains(elementHtml(first, "schedule-0-label"), "value=\"Stundenplan 2\""));
    EXPECT_TRUE(contains(elementHtml(first, "schedule-0-validFrom"), "value=\"\""));
    EXPECT_TRUE(contains(first, "Warnung: Gültig-von-Datum fehlt"));
    EXPECT_TRUE(contains(elementHtml(editor, "schedule-1-label"), "value=\"Stundenplan 1\""));
    EXPECT_EQ(occurrences(editor, ">Entfernen</button>"), 2u);
}

TEST_F(ScheduleView, TheCertificateEndTimeIsPutBackToTenFortyWhenEmptied) {
    open(conflictRecord());
    // A chosen end time is stored and appears in two value attributes of the certificate editor.
    RoutedAnswer later = send(Json{{"action", "certificateEndTime"}, {"value", "11:15"}});
    ASSERT_EQ(later.httpStatus, 200);
    EXPECT_EQ(controller.state()["certificateEndTime"], "11:15");
    EXPECT_EQ(occurrences(later.answer.regions().at("certificateEditor"), "value=\"11:15\""), 2u);
    // Only an emptied field gets this forced reset; a valid time gets none.
    Json forced{{"type", "setValue"}, {"id", "certificateEndTime"}, {"value", "10:40"}, {"force", true}};
    EXPECT_EQ(std::find(later.answer.effects().begin(), later.answer.effects().end(), forced),
              later.answer.effects().end());

    // Emptying stores 10:40 both as the general end time and on the first certificate day, and
    // forces the field back.
    RoutedAnswer emptied = send(Json{{"action", "certificateEndTime"}, {"value", ""}});
    ASSERT_EQ(emptied.httpStatus, 200);
    EXPECT_EQ(controller.state()["certificateEndTime"], "10:40");
    EXPECT_EQ(controller.state()["certificateDays"][0]["endTime"], "10:40");
    EXPECT_NE(std::find(emptied.answer.effects().begin(), emptied.answer.effects().end(), forced),
              emptied.answer.effects().end());
}

// Each request below is refused with 400 and a status text, and it leaves the state and the
// revision untouched.
TEST_F(ScheduleView, RequestsThePageNeverSendsAreRefusedAndChangeNothing) {
    open(conflictRecord());
    Json before = controller.state();
    Json slotArgs{
        {"periodId", "p1"}, {"childId", "k1"}, {"field", "from"}, {"week", "evenWeek"}, {"day", "Mo"}};
    // Args are taken by value, so slotArgs stays intact. A null value removes the key and any
    // other value replaces it.
    auto with = [](Json args, const char* key, Json value) {
        if (value.is_null()) {
            args.erase(key);
        } else {
            args[key] = std::move(value);
        }
        return args;
    };
    // The refused requests are: a missing period, field or week; an unknown field; week
    // "nextWeek"; day "So"; a start without a leading zero; an end of 25:00; no value at all; a
    // numeric lead; a removal without args or of an unknown period; and an end time without a
    // value.
    const Json requests[] = {
        Json{{"action", "updateSchedule"}, {"args", with(slotArgs, "periodId", nullptr)}, {"value", "09:00"}},
        Json{{"action", "updateSchedule"}, {"args", with(slotArgs, "field", nullptr)}, {"value", "09:00"}},
        Json{{"action", "updateSchedule"}, {"args", with(slotArgs, "field", "colour")}, {"value", "red"}},
        Json{{"action", "updateSchedule"}, {"args", with(slotArgs, "week", nullptr)}, {"value", "09:00"}},
        Json{{"action", "updateSchedule"},
             {"args", with(slotArgs, "week", "nextWeek")},
             {"value", "09:00"},
             {"partner", "12:00"}},
        Json{{"action", "updateSchedule"},
             {"args", with(slotArgs, "day", "So")},
             {"value", "09:00"},
             {"partner", "12:00"}},
        Json{{"action", "updateSchedule"}, {"args", slotArgs}, {"value", "9:00"}, {"partner", "12:00"}},
        Json{{"action", "updateSchedule"}, {"args", slotArgs}, {"value", "09:00"}, {"partner", "25:00"}},
        Json{{"action", "updateSchedule"}, {"args", slotArgs}},
        Json{{"action", "updateSchedule"},
             {"args", {{"periodId", "p1"}, {"childId", "k1"}, {"field", "preLeadMinutes"}}},
             {"value", 20}},
        Json{{"action", "deleteSchedulePeriod"}},
        Json{{"action", "deleteSchedulePeriod"},
             {"args", {{"periodId", "no-such-period"}}},
             {"confirmed", true}},
        Json{{"action", "certificateEndTime"}},
    };
    for (const Json& request : requests) {
        RoutedAnswer answer = send(request);
        EXPECT_EQ(answer.httpStatus, 400) << request.dump();
        EXPECT_FALSE(answer.answer.status().value_or("").empty()) << request.dump();
        EXPECT_EQ(controller.state(), before) << request.dump();
        EXPECT_EQ(revision(), openedRevision) << request.dump();
    }

    // A period that is gone meanwhile: the typing is ignored.
    Json stale{{"action", "updateSchedule"},
               {"args", with(slotArgs, "periodId", "no-such-period")},
               {"value", "09:00"},
               {"partner", "12:00"}};
    // Typing into an unknown period answers 200 with no regions, while removing an unknown period
    // answers 400.
    RoutedAnswer ignored = send(stale);
    EXPECT_EQ(ignored.httpStatus, 200);
    EXPECT_TRUE(ignored.answer.regions().empty());
    EXPECT_EQ(controller.state(), before);
}

// The pupil's name and the period label contain markup that must reach the page only as escaped
// text.
TEST_F(ScheduleView, MarkupInAPupilNameOrALabelIsShownAsText) {
    const std::string name = "<img src=x onerror=alert(1)>";
    const std::string label = "<script>alert(2)</script>";
    Answer answer = open(scheduleRecordWith(
        Json::array(
            {schedulePeriod("p1", label, "2026-08-01", "2027-08-18",
                            Json::array({pupilChild("k1", "s1", "Anna", week({{"Mo", "08:00", "12:00"}})),
                                         pupilChild("k2", "s2", name, week({{"Mo", "11:00", "13:00"}}))}))}),
        "Anna", name));
    // Ending Anna's Monday at 12:30 returns figures that name Ben's markup name as her partner.
    RoutedAnswer typed = typeTime("k1", "evenWeek", "Mo", "to", "12:30", "08:00");
    ASSERT_EQ(typed.httpStatus, 200);
    std::vector<std::string> html{answer.regions().at("scheduleEditor")};
    for (const auto& [id, region] : typed.answer.regions()) {
        html.push_back(region);
    }
    // Neither the full editor nor any typed region may contain the raw tags.
    for (const std::string& fragment : html) {
        EXPECT_FALSE(contains(fragment, "<img")) << fragment;
        EXPECT_FALSE(contains(fragment, "<script")) << fragment;
    }
    EXPECT_TRUE(
        contains(answer.regions().at("scheduleEditor"), "value=\"&lt;script&gt;alert(2)&lt;/script&gt;\""));
    EXPECT_TRUE(contains(answer.regions().at("scheduleEditor"), "&lt;img src=x onerror=alert(1)&gt;"));
    // visibleText strips tags but does not decode entities, so the escaped name shows as entities.
    // 08:00-12:30 is 4,50 h, and it overlaps Ben's 11:00-13:00 from 11:00 to 12:30.
    EXPECT_EQ(visibleText(typed.answer.regions().at("schedule-0-0-evenWeek-Mo-figures")),
              "Pause 0 min 4,50 h 11:00-12:30 mit &lt;img src=x onerror=alert(1)&gt;");
}

TEST_F(ScheduleView, OpenedAndClosedBlocksStaySoWhenTheViewIsRenderedAgain) {
    open(conflictRecord());
    // An empty week folds the child's whole block; otherwise only that week's block is folded.
    auto fold = [&](const char* childId, const char* week, bool open) {
        Json args{{"periodId", "p1"}, {"childId", childId}};
        if (*week != '\0') {
            args["week"] = week;
        }
        return send(Json{{"action", "scheduleFold"}, {"args", args}, {"checked", open}});
    };
    ASSERT_EQ(fold("k1", "oddWeek", true).httpStatus, 200);
    ASSERT_EQ(fold("k2", "", false).httpStatus, 200);
    // An unknown week is refused, while an unknown child, which may have been removed meanwhile,
    // is passed over with 200.
    EXPECT_EQ(fold("k1", "nextWeek", true).httpStatus, 400);
    EXPECT_EQ(fold("gone", "oddWeek", true).httpStatus, 200) << "a block removed meanwhile is passed over";

    // A new certificate end time renders the view whole.
    RoutedAnswer rendered = send(Json{{"action", "certificateEndTime"}, {"value", "11:15"}});
    ASSERT_EQ(rendered.httpStatus, 200);
    const std::string& editor = rendered.answer.regions().at("scheduleEditor");
    // The details start tag nearest before the summary id is the block that summary belongs to.
    auto opening = [&](const std::string& id) {
        std::size_t at = editor.rfind("<details", editor.find(" id=\"" + id + "\""));
        return editor.substr(at, editor.find('>', at) - at);
    };
    EXPECT_TRUE(contains(opening("schedule-0-0-oddWeek-summary"), "open=\"\"")) << "opened by the user";
    EXPECT_TRUE(contains(opening("schedule-0-0-evenWeek-summary"), "open=\"\""));
    // Ben's child block stays closed as the user left it.
    EXPECT_FALSE(contains(opening("schedule-0-1-summary"), "open=\"\"")) << "closed by the user";
    // His odd week was never opened, so it keeps its default closed state.
    EXPECT_FALSE(contains(opening("schedule-0-1-oddWeek-summary"), "open=\"\""));
}

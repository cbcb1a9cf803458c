/*
 * Renders the contract-period editor as HTML: one block per entry of the state's contractPeriods,
 * in list order. A block holds four input fields, five weekday boxes, an optional note and a
 * remove button. Every input carries data-action plus the period id, and the fields also carry the
 * field name, so a change can be traced back to its period and field. The id helpers build the
 * element ids from the same period id and field names.
 */
#include "app/views/contractPeriodList.h"

#include "app/htmlBuilder.h"
#include "app/settings/weekdayBoxes.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "state/valueReaders.h"

namespace taktwerk {

namespace {

// Describes one input: which field it edits, its caption and its HTML input type.
struct FieldSpec {
    ContractPeriodField field;
    std::string_view caption;
    std::string_view type;
};

void writeField(HtmlBuilder& html, std::string_view periodId, const FieldSpec& spec, std::string value) {
    bool hours = spec.field == ContractPeriodField::HoursPerWeek;
    html.open("label", {{"class", "field"}});
    html.text(spec.caption);
    // The attributes with a third element are tied to a field: the placeholder "offen" to the end
    // date, min and step to the weekly hours, and autocomplete to the label.
    html.voidElement("input", {{"type", std::string(spec.type)},
                               {"id", contractFieldId(periodId, spec.field)},
                               {"value", std::move(value)},
                               {"placeholder", "offen", spec.field == ContractPeriodField::ValidTo},
                               {"min", "0", hours},
                               {"step", "0.01", hours},
                               {"autocomplete", "off", spec.field == ContractPeriodField::Label},
                               {"data-action", "contractPeriodField"},
                               {"data-period-id", std::string(periodId)},
                               {"data-field", std::string(contractPeriodFieldName(spec.field))}});
    html.close();
}

void writeWeekdays(HtmlBuilder& html, std::string_view periodId, const Json& weekdays) {
    html.open("fieldset", {{"class", "contract-weekdays"}});
    html.element("legend", {}, "Arbeitstage für Soll/Urlaub");
    // Weekdays are numbered 1 to 5; WEEKDAY_BOX_LABELS is indexed from 0, hence weekday - 1.
    for (int weekday = 1; weekday <= 5; ++weekday) {
        std::string number = std::to_string(weekday);
        html.open("label", {{"class", "check"}});
        html.voidElement("input", {{"type", "checkbox"},
                                   {"id", contractWeekdayBoxId(periodId, weekday)},
                                   {"value", number},
                                   flagAttribute("checked", hasWeekday(weekdays, weekday)),
                                   {"data-action", "contractWeekday"},
                                   {"data-period-id", std::string(periodId)},
                                   {"data-weekday", number}});
        html.text(" ").text(WEEKDAY_BOX_LABELS[weekday - 1]);
        html.close();
    }
    html.close();
}

void writeNote(HtmlBuilder& html, const Json& period) {
    // A missing start date gives a warning. Only when the start is present and the end is empty
    // does the block say that it runs without an end, and with both dates there is no note.
    if (textMember(period, "validFrom").empty()) {
        html.open("p", {{"class", "contract-note warn-text"}});
        html.element("strong", {}, "Warnung: Gültig-von-Datum fehlt; Zeitraum bitte prüfen.");
        html.close();
    } else if (textMember(period, "validTo").empty()) {
        html.element("p", {{"class", "contract-note"}}, "läuft ohne Enddatum");
    }
}

} // namespace

std::string contractFieldId(std::string_view periodId, ContractPeriodField field) {
    // For example, period "p1" gives "contractPeriod-p1-" followed by the field's name from
    // contractPeriodFieldName.
    return "contractPeriod-" + std::string(periodId) + "-" + std::string(contractPeriodFieldName(field));
}

std::string contractWeekdayBoxId(std::string_view periodId, int weekday) {
    // For example, period "p1" and weekday 3 give "contractPeriod-p1-weekday3".
    return "contractPeriod-" + std::string(periodId) + "-weekday" + std::to_string(weekday);
}

std::string renderContractPeriods(const Json& state) {
    HtmlBuilder html;
    // An empty or absent list yields an empty string, so the editor region ends up empty.
    for (const Json& period : listMember(state, "contractPeriods")) {
        // The id is read as text, so the element ids and data attributes use the same string that
        // contractFieldId builds on.
        std::string id = valueAsText(memberOf(period, "id"));
        html.open("div", {{"class", "contract-period"}, {"id", "contractPeriod-" + id}});
        html.open("div", {{"class", "contract-fields"}});
        writeField(html, id, {ContractPeriodField::Label, "Bezeichnung", "text"},
                   valueAsText(memberOf(period, "label")));
        writeField(html, id, {ContractPeriodField::ValidFrom, "gültig von", "date"},
                   std::string(textMember(period, "validFrom")));
        writeField(html, id, {ContractPeriodField::ValidTo, "gültig bis", "date"},
                   std::string(textMember(period, "validTo")));
        writeField(html, id, {ContractPeriodField::HoursPerWeek, "Stunden/Woche", "number"},
                   numberJson(nonNegativeNumber(memberOf(period, "hoursPerWeek"))).dump());
        html.close();
        writeWeekdays(html, id, memberOf(period, "workWeekdays"));
        writeNote(html, period);
        html.element("button",
                     {{"type", "button"},
                      {"class", "small contract-remove"},
                      {"data-action", "deleteContractPeriod"},
                      {"data-period-id", id}},
                     "Entfernen");
        html.close();
    }
    return html.str();
}

} // namespace taktwerk

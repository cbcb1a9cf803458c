#include "app/settings/vacationIcalImportFlow.h"

#include "app/clock.h"
#include "app/controller.h"
#include "schoolCalendar/vacationIcalImport.h"
#include "state/calendarSettingsChanges.h"
#include "state/uuid.h"

#include <algorithm>
#include <cstdint>
#include <exception>

namespace taktwerk {

namespace {

// The replacement question for the first year still to ask.
void askNext(Controller& controller, const PendingVacationImport& pending) {
    const int year = pending.questions.front();
    Json answer{{"action", "vacationIcalReplacement"},
                {"args", {{"importId", pending.id}, {"year", std::to_string(year)}}}};
    Json effect = confirmEffect(replacementQuestion(year, pending.fileName), answer);
    effect["cancel"] = answer;
    controller.addEffect(std::move(effect));
}

void finish(Controller& controller, const PendingVacationImport& pending) {
    storeVacationImports(controller.state(), pending.usable, pending.keptYears, pending.fileName,
                         isoTimestamp(controller.clock().now()));
    controller.saveNow();
    controller.populateSelectors();
    controller.setStatus(importedMessage(pending.usable));
    controller.render();
}

// Continues a waiting import with its remaining questions, or stores it.
void proceed(Controller& controller, PendingVacationImport pending) {
    if (pending.questions.empty()) {
        controller.viewState().pendingVacationImport.reset();
        finish(controller, pending);
        return;
    }
    askNext(controller, pending);
    controller.viewState().pendingVacationImport = std::move(pending);
}

// The size the page announced, or the size of the text sent along when that is
// larger (a request need not tell the truth).
std::uint64_t fileSize(const Json& file) {
    const Json& size = file.contains("size") ? file["size"] : Json();
    std::uint64_t announced = size.is_number_unsigned() ? size.get<std::uint64_t>() : 0;
    const Json& text = file.contains("text") ? file["text"] : Json();
    std::uint64_t sent = text.is_string() ? text.get_ref<const std::string&>().size() : 0;
    return std::max(announced, sent);
}

} // namespace

Status startVacationIcalImport(Controller& controller, const Json& file) {
    if (file.is_null()) {
        return {};
    }
    if (!file.is_object() || !file.contains("name") || !file["name"].is_string()) {
        return Failure{"Die Anfrage ist unvollständig: file fehlt."};
    }
    // A new file replaces an import that still waited for answers.
    controller.viewState().pendingVacationImport.reset();
    if (fileSize(file) > MAX_ICAL_IMPORT_BYTES) {
        controller.setStatus(oversizedIcalMessage());
        return {};
    }
    if (!file.contains("text") || !file["text"].is_string()) {
        controller.setStatus(std::string(ICAL_IMPORT_FAILED_MESSAGE));
        return {};
    }
    PendingVacationImport pending;
    try {
        VacationIcalPlan plan = planVacationIcalImport(file["text"].get_ref<const std::string&>());
        if (!plan.failure.empty()) {
            controller.setStatus(plan.failure);
            return {};
        }
        pending.id = randomUuid();
        pending.fileName = file["name"].get<std::string>();
        pending.questions = yearsToConfirmReplacement(controller.state(), plan.usable);
        pending.usable = std::move(plan.usable);
    } catch (const std::exception&) {
        controller.setStatus(std::string(ICAL_IMPORT_FAILED_MESSAGE));
        return {};
    }
    proceed(controller, std::move(pending));
    return {};
}

void answerVacationIcalReplacement(Controller& controller, std::string_view importId, int year,
                                   bool replace) {
    std::optional<PendingVacationImport>& waiting = controller.viewState().pendingVacationImport;
    if (!waiting || waiting->id != importId || waiting->questions.empty() ||
        waiting->questions.front() != year) {
        // The import this answer belongs to is gone (a page start or a newer file), or
        // the answer does not fit the question asked: nothing is stored.
        waiting.reset();
        controller.setStatus(std::string(ICAL_IMPORT_FAILED_MESSAGE));
        return;
    }
    PendingVacationImport pending = std::move(*waiting);
    waiting.reset();
    if (!replace) {
        pending.keptYears.push_back(year);
    }
    pending.questions.erase(pending.questions.begin());
    proceed(controller, std::move(pending));
}

} // namespace taktwerk

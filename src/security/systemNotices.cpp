/*
 * Holds the notice catalogue and the confirmation record, stored as JSON text under
 * SYSTEM_NOTICES_KEY. Any bad entry reads as an empty object, and confirmation is judged per id
 * from the value's content. acknowledgeSystemNotice reads the record, sets one id and writes the
 * whole record back, so ids it does not touch are kept.
 */
#include "security/systemNotices.h"

#include <string>

namespace taktwerk {

// Confirmations are matched by exact id, so a notice with an id not yet in the record starts open.
const std::vector<SystemNotice> SYSTEM_NOTICES = {
    {"private-app-v1",
     "Private Anwendung",
     {"Taktwerk ist keine Anwendung der Helvora.",
      "Taktwerk ist eine privat entwickelte Anwendung zur persönlichen Kontrolle der eigenen Arbeitszeit und "
      "Abrechnung.",
      "Sie ist kein offizielles Produkt, kein freigegebenes Arbeitsmittel und kein Abrechnungssystem der "
      "Helvora.",
      "Die Helvora ist weder Anbieterin noch Herausgeberin, Entwicklerin oder Supportstelle dieser "
      "Anwendung."}},
    {"no-clear-names-v1",
     "Keine Klarnamen verwenden",
     {"Verwenden Sie für betreute Kinder ausschließlich neutrale Bezeichnungen oder Pseudonyme.",
      "Keine Klarnamen verwenden.",
      "Speichern Sie keine dienstlichen oder personenbezogenen Informationen, deren lokale Speicherung auf "
      "dem "
      "privaten Gerät nach den für Sie geltenden betrieblichen Vorgaben nicht zulässig ist.",
      "Beachten Sie die für Sie geltenden Datenschutz- und BYOD-Vorgaben."}},
    {"personal-control-v1",
     "Keine offizielle Arbeitszeiterfassung",
     {"Taktwerk dient ausschließlich der persönlichen Kontrolle.",
      "Die Anwendung ersetzt weder die offizielle Arbeitszeiterfassung noch die Lohn- oder Gehaltsabrechnung "
      "oder verbindliche Auskünfte des Arbeitgebers.",
      "Maßgeblich bleiben die jeweils geltenden Regelungen und offiziellen Abrechnungen des Arbeitgebers."}},
};

const SystemNotice* findSystemNotice(std::string_view id) {
    for (const SystemNotice& notice : SYSTEM_NOTICES) {
        if (notice.id == id) {
            return &notice;
        }
    }
    return nullptr;
}

Json readSystemNoticeState(LocalStore& store) {
    auto stored = store.get(SYSTEM_NOTICES_KEY);
    // A failed store read and a missing entry are treated alike: every notice shows as open.
    if (!stored || !stored.value()) {
        return Json::object();
    }
    // Invalid text yields a discarded value, which is not an object and so becomes an empty
    // record.
    Json record = Json::parse(*stored.value(), nullptr, /*allow_exceptions=*/false);
    return record.is_object() ? record : Json::object();
}

Status writeSystemNoticeState(LocalStore& store, const Json& record) {
    // Compact output with the replace handler: invalid UTF-8 becomes replacement characters
    // instead of throwing.
    return store.set(SYSTEM_NOTICES_KEY, record.dump(-1, ' ', false, Json::error_handler_t::replace));
}

bool isSystemNoticeConfirmed(const Json& record, std::string_view id) {
    if (!record.is_object()) {
        return false;
    }
    auto member = record.find(std::string(id));
    if (member == record.end()) {
        return false;
    }
    const Json& value = *member;
    // Null, false, an empty string, an empty array and an empty object do not confirm; numbers and
    // other values do. So {"id":0} confirms, {"id":""} does not.
    if (value.is_null() || (value.is_boolean() && !value.get<bool>())) {
        return false;
    }
    if (value.is_string()) {
        return !value.get_ref<const std::string&>().empty();
    }
    if (value.is_array() || value.is_object()) {
        return !value.empty();
    }
    return true;
}

std::vector<const SystemNotice*> openSystemNotices(const Json& record,
                                                   const std::vector<SystemNotice>& notices) {
    std::vector<const SystemNotice*> open;
    for (const SystemNotice& notice : notices) {
        if (!isSystemNoticeConfirmed(record, notice.id)) {
            open.push_back(&notice);
        }
    }
    return open;
}

bool hasOpenSystemNotices(const Json& record, const std::vector<SystemNotice>& notices) {
    return !openSystemNotices(record, notices).empty();
}

Status acknowledgeSystemNotice(LocalStore& store, std::string_view id, std::string_view timestamp) {
    // Returns success without touching the store, so ids outside the catalogue never enter the
    // record.
    if (findSystemNotice(id) == nullptr) {
        return {};
    }
    Json record = readSystemNoticeState(store);
    // Replaces only this id's value and keeps the other members as read.
    record[std::string(id)] = std::string(timestamp);
    return writeSystemNoticeState(store, record);
}

} // namespace taktwerk

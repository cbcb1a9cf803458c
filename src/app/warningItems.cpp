/*
 * Builds the cards for open system notices and classifies items for the page's filters. The
 * "config" filter is not stored on an item; it is judged from substrings of the item's text and
 * month label and from its target view. The other filters compare severity.
 */
#include "app/warningItems.h"

#include "security/systemNotices.h"

namespace taktwerk {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

std::vector<WarningItem> systemNoticeItems(const Json& noticeRecord) {
    std::vector<WarningItem> items;
    for (const SystemNotice* notice : openSystemNotices(noticeRecord)) {
        WarningItem item;
        item.id = "system-" + std::string(notice->id);
        item.monthLabel = "Wichtige Hinweise";
        item.warning = notice->title;
        item.severity = "notice";
        item.systemNoticeId = notice->id;
        item.systemNoticeTitle = notice->title;
        // The lines are kept one by one for the card and also joined with single spaces into
        // compact, e.g. "A" and "B" give "A B".
        for (std::string_view line : notice->text) {
            item.systemNoticeText.emplace_back(line);
            if (!item.compact.empty()) {
                item.compact += ' ';
            }
            item.compact += line;
        }
        items.push_back(std::move(item));
    }
    return items;
}

bool configurationWarningArea(const WarningItem& item, std::string_view area) {
    // Including the month label lets it match too, so any item labelled "Stundenplan" counts as
    // schedule.
    std::string text = item.warning + " " + item.monthLabel;
    if (area == "contract") {
        return item.targetView == "settings" || contains(text, "Vertragszeitraum") ||
               contains(text, "Vertragszeiträume") || contains(text, "kein Vertragszeitraum") ||
               contains(text, "Arbeitstage für Sollzeit und Urlaub");
    }
    if (area == "schedule") {
        return item.targetView == "schedule" || contains(text, "Stundenplan") ||
               contains(text, "Schulassistenz-Eintrag");
    }
    if (area == "calendar") {
        return contains(text, "Ferienkalender") || contains(text, "Ferien-iCal");
    }
    // An unknown area name matches nothing.
    return false;
}

bool isConfigurationWarningItem(const WarningItem& item) {
    return configurationWarningArea(item, "contract") || configurationWarningArea(item, "schedule") ||
           configurationWarningArea(item, "calendar") || contains(item.warning, "Gültig-bis-Datum fehlt");
}

std::vector<const WarningItem*> filterWarningItems(const std::vector<WarningItem>& items,
                                                   std::string_view filter) {
    std::vector<const WarningItem*> shown;
    for (const WarningItem& item : items) {
        // Under "config" severity is ignored. The pointers refer into items, which must outlive
        // the result.
        bool passes = filter == "config" ? isConfigurationWarningItem(item)
                                         : (filter == "all" || item.severity == filter);
        if (passes) {
            shown.push_back(&item);
        }
    }
    return shown;
}

} // namespace taktwerk

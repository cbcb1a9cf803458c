// The items of the warnings page: one card per open point of the school year, in
// the order system notices, configuration items, month items.
#pragma once

#include "calculations/json.h"

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

struct WarningItem {
    std::string id;         // "system-<notice id>", "config-contract-<id>", "<month key>-<text>"
    std::string monthKey;   // empty for system notices and configuration items
    std::string monthLabel; // "Wichtige Hinweise", "Stammdaten", "Stundenplan", "Oktober 2026"
    std::string warning;    // the warning text; a system notice's title
    std::string date;       // ISO date of the first date in the text, else empty
    std::string severity;   // "error", "warning" or "notice"
    std::string compact;    // the text shown on the card
    bool isBv = false;      // text begins with "BV: "
    std::string acknowledgementKey;
    std::string targetView; // configuration items: "settings" or "schedule"
    std::string systemNoticeId;
    std::string systemNoticeTitle;
    std::vector<std::string> systemNoticeText;
};

// One item of severity "notice" per open system notice, in catalogue order.
std::vector<WarningItem> systemNoticeItems(const Json& noticeRecord);

// Whether the item belongs to an area of the set-up: "contract", "schedule" or
// "calendar" (judged from its text and month label).
bool configurationWarningArea(const WarningItem& item, std::string_view area);

// Whether the item counts as configuration (filter "Einrichtung").
bool isConfigurationWarningItem(const WarningItem& item);

// The items that a filter of the warnings page lets through.
std::vector<const WarningItem*> filterWarningItems(const std::vector<WarningItem>& items,
                                                   std::string_view filter);

} // namespace taktwerk

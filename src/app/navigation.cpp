/*
 * Drives the sidebar through an Answer. markNavigation sets the active and locked classes and the
 * matching ARIA attributes on each button of VIEWS. renderWarningNavigation counts warning items
 * by severity to hide, count and label the warnings button. Neither function keeps state; both
 * only record changes in the answer.
 */
#include "app/navigation.h"

#include "app/viewCatalogue.h"

namespace taktwerk {

void markNavigation(std::string_view activeView, bool locked, Answer& answer) {
    for (const ViewInfo& view : VIEWS) {
        std::string id(view.buttonId);
        bool active = view.name == activeView;
        // The warnings view is never locked, so it stays reachable while the others are locked.
        bool lockedButton = locked && view.name != WARNINGS_VIEW;
        answer.setClass(id, "is-active", active);
        answer.setClass(id, "is-locked", lockedButton);
        // Inactive and unlocked buttons have their attributes removed, so no marking from an
        // earlier render survives.
        if (active) {
            answer.setAttribute(id, "aria-current", "page");
        } else {
            answer.removeAttribute(id, "aria-current");
        }
        if (lockedButton) {
            answer.setAttribute(id, "aria-disabled", "true");
        } else {
            answer.removeAttribute(id, "aria-disabled");
        }
    }
}

WarningCounts countWarningItems(const std::vector<WarningItem>& items) {
    WarningCounts counts;
    for (const WarningItem& item : items) {
        // Only the exact texts "error" and "notice" are matched; any other severity counts as a
        // warning.
        if (item.severity == "error") {
            ++counts.errors;
        } else if (item.severity == "notice") {
            ++counts.notices;
        } else {
            ++counts.warnings;
        }
    }
    return counts;
}

void renderWarningNavigation(const std::vector<WarningItem>& items, Answer& answer) {
    WarningCounts counts = countWarningItems(items);
    answer.setHidden("warningsNav", items.empty());
    answer.setRegion("warningsNavCount", std::to_string(items.size()));
    answer.setClass("warningsNav", "has-errors", counts.errors > 0);
    std::string tooltip;
    auto addPart = [&](int count, const char* label) {
        if (count > 0) {
            // With 1 error, 0 warnings and 3 notices, the tooltip becomes "1 Fehler, 3 Hinweise":
            // zero counts are left out and parts are joined by ", ".
            tooltip += (tooltip.empty() ? "" : ", ") + std::to_string(count) + " " + label;
        }
    };
    addPart(counts.errors, "Fehler");
    addPart(counts.warnings, "Warnungen");
    addPart(counts.notices, "Hinweise");
    // Without any counted item the title attribute is removed rather than left empty.
    if (tooltip.empty()) {
        answer.removeAttribute("warningsNav", "title");
    } else {
        answer.setAttribute("warningsNav", "title", tooltip);
    }
}

} // namespace taktwerk

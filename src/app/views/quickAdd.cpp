/*
 * Writes the quick-add controls for one day: a primary button that adds a school-assistance entry,
 * and two popover menus that list the absence kinds and the work kinds. Every adding button
 * carries the addEntry action with the day's date and its kind, so a single handler serves all of
 * them. readOnly disables those buttons, but the menu toggles remain usable.
 */
#include "app/views/quickAdd.h"

#include "app/month/entryEditing.h"

#include <string>

namespace taktwerk {

namespace {

// A menu button and its list, shown above everything else when opened (a popover:
// a click outside or Escape closes it).
template <std::size_t N>
void quickAddMenu(HtmlBuilder& html, std::string_view date, std::string_view menu, std::string_view label,
                  const std::array<std::string_view, N>& kinds, bool readOnly) {
    // The id joins menu and date, so each menu of each day is unique; popovertarget finds the list
    // by this id.
    std::string id = "menu-" + std::string(menu) + "-" + std::string(date);
    html.element("button",
                 {{"type", "button"},
                  {"class", "menu-button small"},
                  {"popovertarget", id},
                  {"aria-haspopup", "menu"}},
                 label);
    // The list is an auto popover, so opening another one or clicking outside closes it.
    html.open("div", {{"class", "quick-menu-list"},
                      {"id", id},
                      {"popover", "auto"},
                      {"role", "menu"},
                      {"aria-label", std::string(label)}});
    // One item per kind; the kind is both the item's label and its data-assignment.
    for (std::string_view kind : kinds) {
        html.element("button",
                     {{"type", "button"},
                      {"role", "menuitem"},
                      {"data-action", "addEntry"},
                      {"data-date", std::string(date)},
                      {"data-assignment", std::string(kind)},
                      flagAttribute("disabled", readOnly)},
                     kind);
    }
    html.close();
}

} // namespace

void quickAddControls(HtmlBuilder& html, std::string_view date, bool dayHasEntries, bool readOnly) {
    // The same button reads "+ Assistenz" on an empty day and "+ weiterer Assistenz" once the day
    // has entries.
    std::string prefix = dayHasEntries ? "+ weiterer" : "+";
    html.open("div", {{"class", "quick-add"}});
    html.element("button",
                 {{"type", "button"},
                  {"class", "primary small"},
                  {"data-action", "addEntry"},
                  {"data-date", std::string(date)},
                  {"data-assignment", std::string(SCHOOL_ASSISTANCE)},
                  flagAttribute("disabled", readOnly)},
                 prefix + " Assistenz");
    // N is deduced from each kind array, so the menus can list different numbers of kinds.
    quickAddMenu(html, date, "absence", "+ Abwesenheit", ABSENCE_MENU_ASSIGNMENTS, readOnly);
    quickAddMenu(html, date, "work", "+ Weitere Tätigkeit", WORK_MENU_ASSIGNMENTS, readOnly);
    html.close();
}

} // namespace taktwerk

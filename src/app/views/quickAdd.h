// The quick-add controls of a day in the month view: "+ Assistenz" and the two
// menus of the other kinds. Each item adds an entry of its kind on the day.
#pragma once

#include "app/htmlBuilder.h"

#include <string_view>

namespace taktwerk {

// `dayHasEntries` makes the primary button "+ weiterer Assistenz". While `readOnly`
// the buttons and menu items are disabled; the menus can still be opened. The menus
// carry the ids "menu-absence-<date>" and "menu-work-<date>".
void quickAddControls(HtmlBuilder& html, std::string_view date, bool dayHasEntries, bool readOnly);

} // namespace taktwerk

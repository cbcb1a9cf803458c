// What an edit of the master data did, for the action that runs it: whether the
// record changed, whether the view must be rendered again, what the status line and
// the control that sent the change show now, and the question to ask before a
// removal. The rules never touch the page themselves; the action turns this into
// the save, the rendering and the page effects.
#pragma once

#include <optional>
#include <string>

namespace taktwerk {

struct SettingsEdit {
    bool changed = false;  // the record changed: save it
    bool rerender = false; // the view shows something else now: render it
    std::string status;    // for the status line, when not empty
    // The field that sent the value shows this text now, also while it has the focus
    // (a negative number replaced by 0).
    std::optional<std::string> shownValue;
    // The check box that sent the change shows this state now (a refused untick).
    std::optional<bool> shownChecked;
    // Ask this first; the record changes only once the user confirmed.
    std::optional<std::string> confirmQuestion;
};

} // namespace taktwerk

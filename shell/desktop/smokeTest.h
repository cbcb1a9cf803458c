// The desktop smoke test run by `taktwerk --smoke-test`: once the page has loaded
// through the custom scheme, a script in the page waits for the core's first answer,
// checks the page's headers, that the style sheet applies (colours only it gives),
// that every embedded asset arrives with its content type and that an unknown path
// is not found, then sets a password (or unlocks), clicks the navigation button
// "Hilfe" and waits for the core's answer to that click. On a first start it then
// types a note into a new entry as fast as events come and lets the window close
// at once; on the next start it reports the note it finds ("note kept: ..."). The
// result goes to standard output, then the window is closed like a user would.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace taktwerk {

// Starts the check when the web view has finished loading; sets *exitStatus.
void runSmokeTest(WebKitWebView* webView, GtkWindow* window, int* exitStatus);

} // namespace taktwerk

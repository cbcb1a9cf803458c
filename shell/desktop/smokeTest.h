// The desktop smoke test run by `taktwerk --smoke-test`: once the page has loaded
// through the custom scheme, a script in the page waits for the core's first answer,
// checks the page's headers, that the style sheet applies (colours only it gives),
// that every embedded asset arrives with its content type and that an unknown path
// is not found, then sets a password (or unlocks), clicks the navigation button
// "Hilfe" and waits for the core's answer to that click. On a first start it then
// types a note into a new entry as fast as events come and lets the window close
// at once; on the next start it reports the note it finds ("note kept: ..."). The
// result goes to standard output, then the window is closed like a user would.
// With TAKTWERK_SMOKE_TEST_PRINT set (test-only, read only under --smoke-test), a
// later start also puts a small document into the print area, posts it to the
// window's print handler like the page does, waits for the status line's verdict
// ("printed: PDF gespeichert: ...") and fails if any dialog is still open.
#pragma once

#include <gtk/gtk.h>
#include <string>
#include <webkit2/webkit2.h>

namespace taktwerk {

// Starts the check when the web view has finished loading; sets *exitStatus.
void runSmokeTest(WebKitWebView* webView, GtkWindow* window, int* exitStatus);

// Test-only: the PDF path TAKTWERK_SMOKE_TEST_PRINT names, where the print handler
// writes without asking; "" when unset or "dialog" (then the save dialog opens).
std::string smokeTestPrintTarget();

} // namespace taktwerk

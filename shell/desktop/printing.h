// "PDF erstellen" in the desktop window. The page fills its print area (#printView)
// and posts the proposed file name to the script message handler "taktwerkPrint"
// (see printDocument in src/web/app.js). The window then asks in a save dialog
// ("PDF speichern", *.pdf, asks before overwriting) where to put the file and prints
// the page there as PDF, A4 landscape, without any further dialog; the page's print
// style sheet decides what is on the paper. The dialog's button "Drucken …" opens
// the system's print dialog instead, for printing on paper. The toolbar status line
// says how it ended ("PDF gespeichert: Monatsnachweis-Oktober-2026.pdf" or why not);
// cancelling changes nothing.
#pragma once

#include <gtk/gtk.h>
#include <string>
#include <webkit2/webkit2.h>

namespace taktwerk {

// The script message handler's name, as the page asks for it.
inline constexpr const char* PRINT_MESSAGE_HANDLER = "taktwerkPrint";

// Offers the handler to the pages of `webView` (only the application's own pages
// act on it). `testOutputPath` is for the desktop smoke test only: when not empty,
// every PDF goes to that path without a dialog; a normal start passes "".
void handlePrinting(WebKitWebView* webView, GtkWindow* parent, std::string testOutputPath);

} // namespace taktwerk

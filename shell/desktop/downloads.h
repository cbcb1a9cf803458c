// Files the page hands to the user (backup export, CSV) are saved where the user chooses
// in the system's save dialog.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace taktwerk {

void handleDownloads(WebKitWebContext* context, GtkWindow* parent);

struct DownloadCounts {
    int started = 0; // since the start of the program
    int running = 0; // started and not yet finished, failed or cancelled
};

DownloadCounts downloadCounts();

} // namespace taktwerk

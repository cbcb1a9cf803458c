// Files the page hands to the user (backup export) are saved where the user chooses
// in the system's save dialog.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace taktwerk {

void handleDownloads(WebKitWebContext* context, GtkWindow* parent);

} // namespace taktwerk

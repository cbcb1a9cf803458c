/*
 * Lets the user choose where each WebKit download is saved, and counts downloads for
 * downloadCounts. handleDownloads hooks the context's download-started signal. Each start raises
 * both counters, attaches a save dialog that decides the destination, and lowers the running count
 * when that download finishes.
 */
#include "desktop/downloads.h"

namespace taktwerk {

namespace {

int startedDownloads = 0;
int runningDownloads = 0;

// Runs the native save dialog modally. Returning TRUE tells WebKit that the destination is
// settled, whether it was set or the download was cancelled.
gboolean onDecideDestination(WebKitDownload* download, gchar* suggestedName, gpointer parent) {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        "Datei speichern", GTK_WINDOW(parent), GTK_FILE_CHOOSER_ACTION_SAVE, "Speichern", "Abbrechen");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, suggestedName);
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        gchar* uri = gtk_file_chooser_get_uri(chooser);
        // Overwriting is allowed because the chooser has already asked the user before accepting
        // an existing name.
        webkit_download_set_allow_overwrite(download, TRUE);
        webkit_download_set_destination(download, uri);
        g_free(uri);
    } else {
        webkit_download_cancel(download);
    }
    g_object_unref(dialog);
    return TRUE;
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer parent) {
    ++startedDownloads;
    ++runningDownloads;
    g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), parent);
    // "finished" comes after success, failure and cancelling alike.
    g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload*, gpointer) { --runningDownloads; }),
                     nullptr);
}

} // namespace

DownloadCounts downloadCounts() {
    return {startedDownloads, runningDownloads};
}

void handleDownloads(WebKitWebContext* context, GtkWindow* parent) {
    g_signal_connect(context, "download-started", G_CALLBACK(onDownloadStarted), parent);
}

} // namespace taktwerk

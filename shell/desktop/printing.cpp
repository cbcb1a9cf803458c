/*
 * Turns a print request posted by the application's own page into either a PDF written without a
 * dialog or the system print dialog. handlePrinting attaches a Printing record to the web view as
 * object data and listens for the script message. onPrintMessage opens the save dialog, or prints
 * at once when a test path is set. The dialog's response leads to printToPdf or, from an idle
 * callback, to printOnPaper. Each job holds a web view reference and keeps busy set until endJob
 * releases both, and every outcome is reported in the page's status line.
 */
#include "desktop/printing.h"

#include "common/pdfFileName.h"
#include "desktop/schemeHandler.h"

#include <cerrno>
#include <fcntl.h>
#include <glib/gstdio.h>
#include <string>
#include <unistd.h>

namespace taktwerk {

namespace {

// Selecting this printer, together with an output format and URI, makes the operation write a file
// instead of asking.
constexpr const char* FILE_PRINTER = "Print to File";
// Positive, so it cannot clash with GTK's predefined responses, which are negative.
constexpr int RESPONSE_PRINT_ON_PAPER = 1;

// Owned by the web view's object data. The destroy notify in handlePrinting frees it and destroys
// a save dialog that is still open.
struct Printing {
    WebKitWebView* webView;
    GtkWindow* parent;
    std::string testOutputPath;
    GtkWidget* dialog = nullptr; // the open save dialog
    bool busy = false;           // a PDF is being written or the print dialog is open
    std::string folder;          // where the last PDF went: the next dialog starts there
};

// One PDF being written: first into a temporary file beside the target, renamed
// over the target once complete, so that a failure never leaves half a file or
// destroys an older file of that name.
struct PdfJob {
    WebKitWebView* webView; // held until the job ends
    // The file the user chose. It is replaced only once the PDF is complete.
    std::string target;
    // The temporary file from g_mkstemp_full, in the same folder as target.
    std::string partial;
    // Empty while all goes well. It is set by onPdfFailed or by the checks in onPdfFinished.
    std::string failure;
};

struct PaperJob {
    WebKitWebView* webView; // held until the job ends
    std::string failure;
};

constexpr const char* PRINTING_KEY = "taktwerk-printing";

// The printing state of a web view; null once the web view is being destroyed.
Printing* printingOf(WebKitWebView* webView) {
    return static_cast<Printing*>(g_object_get_data(G_OBJECT(webView), PRINTING_KEY));
}

// The end of a job: the window may accept the next one.
void endJob(WebKitWebView* webView, WebKitPrintOperation* operation, gpointer job) {
    // The Printing may already be gone. The handlers are disconnected before the caller deletes
    // the job, and the references taken for the job are dropped.
    if (Printing* printing = printingOf(webView)) {
        printing->busy = false;
    }
    g_signal_handlers_disconnect_by_data(operation, job);
    g_object_unref(operation);
    g_object_unref(webView);
}

bool isOwnPage(WebKitWebView* webView) {
    const char* uri = webkit_web_view_get_uri(webView);
    return uri != nullptr && g_str_has_prefix(uri, (std::string(APP_SCHEME) + "://app/").c_str());
}

// Sets the toolbar status line. The text reaches the page as an argument of the
// function, never as part of its source.
void showStatus(WebKitWebView* webView, const std::string& text) {
    if (!isOwnPage(webView)) {
        return;
    }
    static constexpr const char* SET_STATUS =
        "const status = document.getElementById('saveState'); if (status) status.textContent = text;";
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "text", "s", text.c_str());
    // No callback is passed, so the result of the script is ignored.
    webkit_web_view_call_async_javascript_function(webView, SET_STATUS, -1, g_variant_dict_end(&arguments),
                                                   nullptr, nullptr, nullptr, nullptr, nullptr);
}

std::string fileProblem(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "Der Ordner existiert nicht.";
    case EACCES:
    case EPERM:
    case EROFS:
        return "In diesen Ordner darf nicht geschrieben werden.";
    case ENOSPC:
    case EDQUOT:
        return "Auf dem Datenträger ist kein Platz mehr frei.";
    case ENAMETOOLONG:
        return "Der Dateiname ist zu lang.";
    case EISDIR:
        return "Unter diesem Namen gibt es schon einen Ordner.";
    default:
        // Any other errno keeps GLib's own description in brackets.
        return std::string("Die Datei kann nicht geschrieben werden (") + g_strerror(error) + ").";
    }
}

std::string savedFailure(const std::string& reason) {
    return "PDF konnte nicht gespeichert werden: " + reason;
}

std::string displayName(const std::string& path) {
    // Gives the base name in UTF-8 for display: a path ending in Monat.pdf shows as Monat.pdf.
    gchar* name = g_filename_display_basename(path.c_str());
    std::string text = name;
    g_free(name);
    return text;
}

// A4 landscape with the print layout's margins of 10 mm. WebKitGTK lays the page
// out inside these margins and does not apply the margins of the style sheet's
// @page rule, so they are set here (checked: the text starts 28.35 pt from the edge).
constexpr double PAGE_MARGIN_MM = 10;

// Returns a new page setup that the caller owns.
GtkPageSetup* a4Landscape() {
    GtkPageSetup* setup = gtk_page_setup_new();
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size(setup, a4);
    gtk_paper_size_free(a4);
    gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_LANDSCAPE);
    gtk_page_setup_set_top_margin(setup, PAGE_MARGIN_MM, GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(setup, PAGE_MARGIN_MM, GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(setup, PAGE_MARGIN_MM, GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(setup, PAGE_MARGIN_MM, GTK_UNIT_MM);
    return setup;
}

WebKitPrintOperation* newPrintOperation(WebKitWebView* webView) {
    WebKitPrintOperation* operation = webkit_print_operation_new(webView);
    GtkPageSetup* setup = a4Landscape();
    webkit_print_operation_set_page_setup(operation, setup);
    g_object_unref(setup);
    return operation;
}

void onPdfFailed(WebKitPrintOperation*, GError* error, gpointer data) {
    // Only records the reason. Removing the partial file, setting the status and the cleanup are
    // left to onPdfFinished.
    auto* job = static_cast<PdfJob*>(data);
    job->failure = std::string("Das Dokument konnte nicht gedruckt werden (") +
                   (error != nullptr ? error->message : "unbekannter Fehler") + ").";
}

void onPdfFinished(WebKitPrintOperation* operation, gpointer data) {
    auto* job = static_cast<PdfJob*>(data);
    if (job->failure.empty()) {
        GStatBuf written;
        // g_mkstemp_full created the file empty, so a size of 0 means nothing was written, even
        // when no failed signal came.
        if (g_stat(job->partial.c_str(), &written) != 0 || written.st_size == 0) {
            job->failure = "Es wurde keine PDF-Datei geschrieben.";
        } else if (g_rename(job->partial.c_str(), job->target.c_str()) != 0) {
            job->failure = fileProblem(errno);
        }
    }
    if (!job->failure.empty()) {
        // Also reached after a failed rename, so no partial file is left behind.
        g_unlink(job->partial.c_str());
        showStatus(job->webView, savedFailure(job->failure));
    } else {
        showStatus(job->webView, "PDF gespeichert: " + displayName(job->target));
    }
    // endJob needs the job pointer to disconnect its handlers, so the job is deleted last.
    endJob(job->webView, operation, job);
    delete job;
}

// Prints the page as PDF to `path`, without a dialog.
void printToPdf(Printing* printing, const std::string& path) {
    gchar* folder = g_path_get_dirname(path.c_str());
    gchar* base = g_path_get_basename(path.c_str());
    // For a target /docs/Monat.pdf this gives /docs/.Monat.pdf.XXXXXX.part. g_mkstemp_full
    // replaces the X's in place and creates the file, which reserves the name.
    std::string partial = std::string(folder) + G_DIR_SEPARATOR_S "." + base + ".XXXXXX.part";
    g_free(folder);
    g_free(base);
    int descriptor = g_mkstemp_full(partial.data(), O_RDWR | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        showStatus(printing->webView, savedFailure(fileProblem(errno)));
        return;
    }
    // Only the name is needed: the print backend writes to it through the output URI.
    close(descriptor);
    gchar* uri = g_filename_to_uri(partial.c_str(), nullptr, nullptr);
    // g_filename_to_uri fails, for example, on a path that is not absolute. The reserved file is
    // then removed again.
    if (uri == nullptr) {
        g_unlink(partial.c_str());
        showStatus(printing->webView, savedFailure("Der Dateiname ist ungültig."));
        return;
    }

    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, FILE_PRINTER);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    WebKitPrintOperation* operation = newPrintOperation(printing->webView);
    webkit_print_operation_set_print_settings(operation, settings);
    g_object_unref(settings);

    // The job takes its own web view reference, released in endJob. busy is set before printing,
    // so a second request in the meantime is turned away.
    auto* job = new PdfJob{WEBKIT_WEB_VIEW(g_object_ref(printing->webView)), path, partial, {}};
    printing->busy = true;
    g_signal_connect(operation, "failed", G_CALLBACK(onPdfFailed), job);
    g_signal_connect(operation, "finished", G_CALLBACK(onPdfFinished), job);
    // Prints with the given settings and no dialog. The outcome arrives through the failed and
    // finished signals.
    webkit_print_operation_print(operation);
}

void onPaperFailed(WebKitPrintOperation*, GError* error, gpointer data) {
    // Kept for the status line that onPaperFinished sets.
    static_cast<PaperJob*>(data)->failure = error != nullptr ? error->message : "unbekannter Fehler";
}

void onPaperFinished(WebKitPrintOperation* operation, gpointer data) {
    auto* job = static_cast<PaperJob*>(data);
    showStatus(job->webView, job->failure.empty() ? std::string("Druckauftrag übergeben.")
                                                  : "Drucken fehlgeschlagen: " + job->failure);
    endJob(job->webView, operation, job);
    delete job;
}

// The system's print dialog, for paper (or any printer the system offers).
gboolean printOnPaper(gpointer data) {
    auto* webView = static_cast<WebKitWebView*>(data); // held by the caller for this call
    // Null when the web view's data is gone. The reference passed in is then dropped here, since
    // no job takes it over.
    Printing* printing = printingOf(webView);
    if (printing == nullptr) {
        g_object_unref(webView);
        return G_SOURCE_REMOVE;
    }
    WebKitPrintOperation* operation = newPrintOperation(webView);
    // The job takes over the reference from onSaveResponse, and endJob releases it.
    auto* job = new PaperJob{webView, {}};
    g_signal_connect(operation, "failed", G_CALLBACK(onPaperFailed), job);
    g_signal_connect(operation, "finished", G_CALLBACK(onPaperFinished), job);
    // run_dialog returns once the dialog closes. After a print response the job lives on until its
    // finished signal.
    if (webkit_print_operation_run_dialog(operation, printing->parent) ==
        WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
        // Cancelled: nothing printed, nothing to say.
        endJob(webView, operation, job);
        delete job;
    }
    return G_SOURCE_REMOVE;
}

void onSaveResponse(GtkDialog* dialog, gint response, gpointer data) {
    auto* printing = static_cast<Printing*>(data);
    // Read before the dialog is destroyed below. It is null for any other response.
    gchar* path =
        response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)) : nullptr;
    // Cleared first, so onPrintMessage no longer presents this dialog and the destroy notify in
    // handlePrinting does not destroy it twice.
    printing->dialog = nullptr;
    gtk_widget_destroy(GTK_WIDGET(dialog));
    if (response == RESPONSE_PRINT_ON_PAPER) {
        // After the save dialog is gone: the print dialog runs a loop of its own.
        printing->busy = true;
        // The idle callback gets its own web view reference. busy stays set until that job ends.
        g_idle_add(printOnPaper, g_object_ref(printing->webView));
        return;
    }
    if (response != GTK_RESPONSE_ACCEPT) {
        return; // cancelled: nothing changes
    }
    // The chooser gave no local file name for the chosen location.
    if (path == nullptr) {
        showStatus(printing->webView, savedFailure("Bitte einen Ordner auf diesem Rechner wählen."));
        return;
    }
    gchar* folder = g_path_get_dirname(path);
    // Remembered before printing, so startFolder offers this folder next time even if this PDF
    // fails.
    printing->folder = folder;
    g_free(folder);
    printToPdf(printing, path);
    g_free(path);
}

std::string startFolder(const Printing& printing) {
    // Falls back from the last folder to Documents to the home folder, skipping any folder that no
    // longer exists.
    if (!printing.folder.empty() && g_file_test(printing.folder.c_str(), G_FILE_TEST_IS_DIR)) {
        return printing.folder;
    }
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    if (documents != nullptr && g_file_test(documents, G_FILE_TEST_IS_DIR)) {
        return documents;
    }
    return g_get_home_dir();
}

void openSaveDialog(Printing* printing, const std::string& proposedName) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        "PDF speichern", printing->parent, GTK_FILE_CHOOSER_ACTION_SAVE, "Drucken …", RESPONSE_PRINT_ON_PAPER,
        "Abbrechen", GTK_RESPONSE_CANCEL, "Speichern", GTK_RESPONSE_ACCEPT, nullptr);
    GtkWidget* paperButton = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), RESPONSE_PRINT_ON_PAPER);
    gtk_widget_set_tooltip_text(paperButton, "Im Druckdialog des Systems auf Papier drucken");
    // Secondary children sit apart from the other buttons when the parent is a button box.
    if (GtkWidget* box = gtk_widget_get_parent(paperButton); GTK_IS_BUTTON_BOX(box)) {
        gtk_button_box_set_child_secondary(GTK_BUTTON_BOX(box), paperButton, TRUE);
    }
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);

    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // Local only, so an accepted choice normally has a file name to print to.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    GtkFileFilter* pdf = gtk_file_filter_new();
    gtk_file_filter_set_name(pdf, "PDF-Dokumente (*.pdf)");
    gtk_file_filter_add_pattern(pdf, "*.pdf");
    gtk_file_filter_add_pattern(pdf, "*.PDF");
    gtk_file_chooser_add_filter(chooser, pdf);
    gtk_file_chooser_set_current_folder(chooser, startFolder(*printing).c_str());
    gtk_file_chooser_set_current_name(chooser, proposedName.c_str());

    printing->dialog = dialog;
    // The dialog does not run a loop of its own: its answer comes through the response signal.
    g_signal_connect(dialog, "response", G_CALLBACK(onSaveResponse), printing);
    gtk_widget_show(dialog);
}

void onPrintMessage(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data) {
    auto* webView = static_cast<WebKitWebView*>(data);
    Printing* printing = printingOf(webView);
    // Ignored once the web view's data is gone or the view shows a foreign page.
    if (printing == nullptr || !isOwnPage(webView)) {
        return;
    }
    if (printing->dialog != nullptr) {
        // A second request while the save dialog is open just raises that dialog.
        gtk_window_present(GTK_WINDOW(printing->dialog));
        return;
    }
    if (printing->busy) {
        showStatus(printing->webView, "Das vorige Dokument wird noch gedruckt; bitte kurz warten.");
        return;
    }
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    std::string suggested;
    // A message that is not a string leaves the suggestion empty for proposedPdfFileName.
    if (jsc_value_is_string(value)) {
        gchar* text = jsc_value_to_string(value);
        suggested = text;
        g_free(text);
    }
    if (!printing->testOutputPath.empty()) {
        printToPdf(printing, printing->testOutputPath);
        return;
    }
    openSaveDialog(printing, proposedPdfFileName(suggested));
}

} // namespace

void handlePrinting(WebKitWebView* webView, GtkWindow* parent, std::string testOutputPath) {
    // Lives as long as the web view and is freed through the destroy notify below.
    auto* printing = new Printing{webView, parent, std::move(testOutputPath), nullptr, false, {}};
    g_object_set_data_full(G_OBJECT(webView), PRINTING_KEY, printing, [](gpointer data) {
        auto* printing = static_cast<Printing*>(data);
        if (printing->dialog != nullptr) {
            gtk_widget_destroy(printing->dialog);
        }
        delete printing;
    });
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(webView);
    // Connected to the detailed signal for this handler name. g_signal_connect_object disconnects
    // it when the web view goes away.
    g_signal_connect_object(manager,
                            (std::string("script-message-received::") + PRINT_MESSAGE_HANDLER).c_str(),
                            G_CALLBACK(onPrintMessage), webView, GConnectFlags(0));
    webkit_user_content_manager_register_script_message_handler(manager, PRINT_MESSAGE_HANDLER);
}

} // namespace taktwerk

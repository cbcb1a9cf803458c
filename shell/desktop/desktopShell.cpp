#include "desktop/desktopShell.h"

#include "app/appVersion.h"
#include "app/externalLink.h"
#include "assetTable.h"
#include "desktop/downloads.h"
#include "desktop/printing.h"
#include "desktop/schemeHandler.h"
#include "desktop/smokeTest.h"

#include <cstdio>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <string>
#include <webkit2/webkit2.h>

namespace taktwerk {

namespace {

constexpr const char* APPLICATION_ID = "de.taktwerk.app";
constexpr int WINDOW_WIDTH = 1280;
constexpr int WINDOW_HEIGHT = 860;
constexpr int MINIMUM_WIDTH = 1080;
constexpr int MINIMUM_HEIGHT = 720;

struct DesktopRun {
    Application& application;
    bool smokeTest;
    SchemeHandler scheme;
    GtkWindow* window = nullptr;
    WebKitWebView* webView = nullptr;
    int exitStatus = 0;
    std::string failure;
    bool pageFlushed = false; // the page has sent everything typed: the window may close
};

// How long a closing window waits for the page to send what it still holds.
constexpr guint PAGE_FLUSH_TIMEOUT_MS = 3000;

GdkPixbuf* windowIcon() {
    auto asset = findAsset("/icon-32.png");
    if (!asset) {
        return nullptr;
    }
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GdkPixbuf* icon = nullptr;
    if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(asset->content.data()),
                                asset->content.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
        icon = gdk_pixbuf_loader_get_pixbuf(loader);
        g_object_ref(icon);
    }
    g_object_unref(loader);
    return icon;
}

// Opens a web or e-mail address the user clicked in the user's default browser
// or mail program.
void openExternally(GtkWindow* window, const char* uri) {
    GError* error = nullptr;
    if (!gtk_show_uri_on_window(window, uri, GDK_CURRENT_TIME, &error)) {
        g_warning("Adresse kann nicht geöffnet werden: %s", error != nullptr ? error->message : "");
        g_clear_error(&error);
    }
}

// The page may navigate only within the application's own scheme; links elsewhere
// and new windows are refused, so nothing is ever loaded from the network. A web or
// e-mail address the user clicks goes to the user's own programs instead. A file
// the page hands over (a blob of its own origin behind a link with the download
// attribute: backups, CSV) is always saved, never shown.
gboolean onDecidePolicy(WebKitWebView* webView, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        return FALSE;
    }
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        g_str_has_prefix(uri, "blob:taktwerk://app/")) {
        webkit_policy_decision_download(decision);
        return TRUE;
    }
    bool own = g_str_has_prefix(uri, "taktwerk://app/");
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !own) {
        webkit_policy_decision_ignore(decision);
        if (isExternalLink(uri) && webkit_navigation_action_is_user_gesture(action) &&
            webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
            GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(webView));
            openExternally(GTK_IS_WINDOW(window) ? GTK_WINDOW(window) : nullptr, uri);
        }
    } else {
        webkit_policy_decision_use(decision);
    }
    return TRUE;
}

void closeAfterFlush(DesktopRun* run) {
    if (run->pageFlushed || run->window == nullptr) {
        return;
    }
    run->pageFlushed = true;
    gtk_window_close(run->window);
}

// Closing the window: the page first sends what the user typed last (a keystroke
// may still wait for the answer before it); then the window closes for real.
gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
    auto* run = static_cast<DesktopRun*>(data);
    if (run->pageFlushed || run->webView == nullptr) {
        return FALSE;
    }
    static constexpr const char* FLUSH =
        "if (window.taktwerkFlush) { await window.taktwerkFlush(); } return true;";
    webkit_web_view_call_async_javascript_function(
        run->webView, FLUSH, -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                                    result, nullptr);
            if (value != nullptr) {
                g_object_unref(value);
            }
            closeAfterFlush(static_cast<DesktopRun*>(data));
        },
        run);
    g_timeout_add(
        PAGE_FLUSH_TIMEOUT_MS,
        [](gpointer data) -> gboolean {
            closeAfterFlush(static_cast<DesktopRun*>(data));
            return G_SOURCE_REMOVE;
        },
        run);
    return TRUE;
}

gboolean onStopSignal(gpointer data) {
    auto* run = static_cast<DesktopRun*>(data);
    if (run->window != nullptr) {
        gtk_window_close(run->window);
    }
    return G_SOURCE_CONTINUE;
}

void onWindowDestroyed(GtkWidget*, gpointer data) {
    auto* run = static_cast<DesktopRun*>(data);
    run->window = nullptr;
    run->webView = nullptr;
    run->scheme.close();
}

void onActivate(GtkApplication* gtkApplication, gpointer data) {
    auto* run = static_cast<DesktopRun*>(data);
    if (run->window != nullptr) {
        // A second start of the program hands over to this window.
        gtk_window_present(run->window);
        return;
    }
    WebKitWebsiteDataManager* dataManager = webkit_website_data_manager_new_ephemeral();
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(dataManager);
    g_object_unref(dataManager);
    run->scheme.registerWith(context);

    GtkWidget* window = gtk_application_window_new(gtkApplication);
    run->window = GTK_WINDOW(window);
    gtk_window_set_title(run->window, std::string(PRODUCT_NAME).c_str());
    gtk_window_set_role(run->window, "main");
    gtk_window_set_default_size(run->window, WINDOW_WIDTH, WINDOW_HEIGHT);
    gtk_window_set_resizable(run->window, TRUE);
    GdkGeometry minimum{};
    minimum.min_width = MINIMUM_WIDTH;
    minimum.min_height = MINIMUM_HEIGHT;
    gtk_window_set_geometry_hints(run->window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
    if (GdkPixbuf* icon = windowIcon()) {
        gtk_window_set_icon(run->window, icon);
        g_object_unref(icon);
    }
    handleDownloads(context, run->window);

    GtkWidget* webView = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    g_object_unref(context);
    if (webView == nullptr) {
        run->failure = "die Web-Ansicht kann nicht erzeugt werden";
        gtk_widget_destroy(window);
        return;
    }
    // The page is forms and tables: drawn without the GPU it looks the same, and
    // the compositor's frames no longer take the processor from the key derivation
    // and the record's decryption where OpenGL runs in software (virtual machines,
    // missing drivers), nor leave the window blank where a driver fails.
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(webView)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    g_signal_connect(webView, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(onWindowDestroyed), run);
    g_signal_connect(window, "delete-event", G_CALLBACK(onDeleteEvent), run);
    run->webView = WEBKIT_WEB_VIEW(webView);
    handlePrinting(run->webView, run->window, run->smokeTest ? smokeTestPrintTarget() : std::string());
    if (run->smokeTest) {
        runSmokeTest(WEBKIT_WEB_VIEW(webView), run->window, &run->exitStatus);
    }
    gtk_container_add(GTK_CONTAINER(window), webView);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(webView), START_URI);
    gtk_widget_show_all(window);
    gtk_window_present(run->window);
}

} // namespace

int runDesktop(Application& application, bool smokeTest) {
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fputs("error while running taktwerk: das Fenster kann nicht geöffnet werden (keine Anzeige "
                   "verfügbar); ohne Anzeige bitte --serve verwenden\n",
                   stderr);
        return 1;
    }
    DesktopRun run{application, smokeTest, SchemeHandler(application), nullptr, nullptr, 0, {}, false};
    // Where a session bus exists, a second start raises this window and ends; the
    // smoke test never hands over to a running instance.
    GtkApplication* gtkApplication = gtk_application_new(
        APPLICATION_ID, smokeTest ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS);
    g_signal_connect(gtkApplication, "activate", G_CALLBACK(onActivate), &run);
    guint interrupt = g_unix_signal_add(SIGINT, onStopSignal, &run);
    guint terminate = g_unix_signal_add(SIGTERM, onStopSignal, &run);
    int status = g_application_run(G_APPLICATION(gtkApplication), 0, nullptr);
    g_source_remove(interrupt);
    g_source_remove(terminate);
    g_object_unref(gtkApplication);
    run.scheme.close();
    application.shutdown();
    if (!run.failure.empty()) {
        std::fprintf(stderr, "error while running taktwerk: %s\n", run.failure.c_str());
        return 1;
    }
    return status != 0 ? status : run.exitStatus;
}

} // namespace taktwerk

// The entry the program finds by name after loading this module.
extern "C" int taktwerkRunDesktop(taktwerk::Application& application, bool smokeTest) {
    return taktwerk::runDesktop(application, smokeTest);
}

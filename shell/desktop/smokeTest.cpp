#include "desktop/smokeTest.h"

#include "assetTable.h"
#include "calculations/json.h"
#include "common/contentSecurityPolicy.h"
#include "desktop/downloads.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace taktwerk {

namespace {

// Typed into a note right before the window closes on the first start; every
// character must be there on the next start.
constexpr const char* TYPED_NOTE = "Elternabend vorbereitet, Protokoll geschrieben und abgeheftet";

// The file the page hands over in the dialog run (checked byte for byte by smoke.sh).
constexpr const char* DOWNLOAD_TEXT = "Datum;Stunden;Notiz\n1.10.2026;7,50 h;Übergabe an Frau Öztürk\n";

// Test-only: TAKTWERK_SMOKE_TEST_PRINT makes a smoke run print at its end, either
// through the save dialog ("dialog", driven from outside) or straight into the
// PDF file it names. Read only under --smoke-test; a normal start ignores it.
constexpr const char* PRINT_VARIABLE = "TAKTWERK_SMOKE_TEST_PRINT";
constexpr std::string_view PRINT_THROUGH_DIALOG = "dialog";

// Test-only: TAKTWERK_SMOKE_TEST_STARTUP (a password) makes a smoke run measure the
// start instead: when the overlay was ready for input (wall-clock milliseconds) and
// how long that password took to the painted dashboard. Read only under
// --smoke-test.
constexpr const char* STARTUP_VARIABLE = "TAKTWERK_SMOKE_TEST_STARTUP";

bool measuresStartup() {
    const char* startupPassword = g_getenv(STARTUP_VARIABLE);
    return startupPassword != nullptr && *startupPassword != '\0';
}

std::string printMode() {
    const char* value = g_getenv(PRINT_VARIABLE);
    if (value == nullptr || *value == '\0') {
        return "";
    }
    return value == PRINT_THROUGH_DIALOG ? "dialog" : "file";
}

// The title of a window other than the main window that is still open, or "".
std::string openDialogTitle(GtkWindow* mainWindow) {
    std::string title;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        auto* window = GTK_WINDOW(item->data);
        if (window != mainWindow && gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL &&
            gtk_widget_get_visible(GTK_WIDGET(window))) {
            const char* text = gtk_window_get_title(window);
            title = text != nullptr && *text != '\0' ? text : "(ohne Titel)";
        }
    }
    g_list_free(windows);
    return title;
}

struct SmokeRun {
    GtkWindow* window;
    int* exitStatus;
    bool started = false;
    bool passed = false;
    std::string outcome;      // the script's one-line description or why it failed
    gint64 quietDeadline = 0; // monotonic microseconds
};

// How long the end of a run waits for a file being saved.
constexpr gint64 QUIET_TIMEOUT_US = 60 * G_TIME_SPAN_SECOND;

// [[path, content type], ...] of every embedded asset, as JSON text.
std::string assetTypesJson() {
    Json types = Json::array();
    for (const EmbeddedAsset& asset : embeddedAssets()) {
        types.push_back({std::string(asset.path), std::string(findAsset(asset.path)->contentType)});
    }
    return types.dump();
}

// Runs in the page; resolves with a one-line description or rejects with the reason.
std::string smokeScript() {
    return R"JS(
const waitFor = (test, what) => new Promise((resolve, reject) => {
    const start = Date.now();
    const step = () => {
        const value = test();
        if (value) { resolve(value); }
        else if (Date.now() - start > 60000) { reject(new Error('timeout waiting for ' + what)); }
        else { setTimeout(step, 50); }
    };
    step();
});
await waitFor(() => document.documentElement.dataset.answers, 'the first answer');
const page = await fetch('index.html');
if (page.headers.get('Content-Security-Policy') !== expectedPolicy) {
    throw new Error('policy header is ' + page.headers.get('Content-Security-Policy'));
}
if (page.headers.get('X-Frame-Options') !== 'DENY') {
    throw new Error('frame header is ' + page.headers.get('X-Frame-Options'));
}
// The style sheet applies: colours that only it gives.
for (const [id, expected] of [['', 'rgb(244, 246, 248)'], ['authSubmit', 'rgb(33, 104, 105)']]) {
    const element = id ? document.getElementById(id) : document.body;
    const colour = getComputedStyle(element).backgroundColor;
    if (colour !== expected) {
        throw new Error('style sheet not applied: background of ' + (id || 'body') + ' is ' + colour);
    }
}
// Every embedded asset arrives with its type.
for (const [path, type] of JSON.parse(expectedAssets)) {
    const response = await fetch(path.slice(1));
    if (response.status !== 200 || response.headers.get('Content-Type') !== type) {
        throw new Error(path + ' answered ' + response.status + ' as ' + response.headers.get('Content-Type'));
    }
}
const missing = await fetch('no-such-file.txt');
if (missing.status !== 404) { throw new Error('unknown path answered ' + missing.status); }
// Behind the overlay: set a password on a first start (else unlock with it). The
// flow ends on a worker thread, so the frame shows only through a background answer.
const firstStart = !document.getElementById('authConfirmLabel').hidden;
document.getElementById('authPassword').value = 'smoke-test-passwort';
document.getElementById('authPasswordConfirm').value = 'smoke-test-passwort';
document.getElementById('authForm').requestSubmit();
await waitFor(() => !document.getElementById('appFrame').hidden || document.getElementById('authStatus').textContent,
    'the end of the password flow');
if (document.getElementById('appFrame').hidden) {
    throw new Error('password refused: ' + document.getElementById('authStatus').textContent);
}
const answers = () => Number(document.documentElement.dataset.answers);
const click = async (element, what) => {
    const before = answers();
    element.click();
    await waitFor(() => answers() > before, what);
};
await click(document.querySelector('[data-view="help"]'), 'the answer to the click');
const status = document.getElementById('saveState').textContent;
const help = !document.getElementById('helpView').hidden;
if (!help && !status.startsWith('Bitte bestätigen')) { throw new Error('click had no effect: ' + status); }
const shown = help ? 'help view shown' : 'warnings page kept: ' + status;
// The note of the first day of the month view: on the first start it is typed as
// fast as events come and the window closes at once; on the next start it is read.
let notice;
while ((notice = document.querySelector('[data-action="acknowledgeSystemNotice"]'))) {
    await click(notice, 'the confirmed notice');
}
await click(document.querySelector('[data-view="month"]'), 'the month view');
const noteField = () => document.querySelector('#entriesTable input[data-field="note"]');
if (firstStart) {
    await click(document.querySelector('#entriesTable button[data-assignment="Schulassistenz"]'), 'the new entry');
    const note = noteField();
    note.focus();
    for (const character of typedNote) {
        note.value += character;
        note.dispatchEvent(new Event('input', { bubbles: true }));
    }
    return shown + '; note typed';
}
await waitFor(noteField, 'the entry of the first start');
const kept = shown + '; note kept: ' + noteField().value;
if (!printMode) { return kept; }
// Printing: the export page's "PDF erstellen" of the month document, as a user
// clicks it; the print area must stay invisible on screen.
await click(document.querySelector('[data-view="export"]'), 'the export page');
const statusLine = document.getElementById('saveState');
statusLine.textContent = '';
await click(document.querySelector('button[data-action="printExport"][data-key="month"]'), 'the month document');
const printView = document.getElementById('printView');
if (getComputedStyle(printView).display !== 'none') { throw new Error('the print area shows on screen'); }
const printed = await waitFor(() => /^(PDF|Druck)/.test(statusLine.textContent) && statusLine.textContent,
    'the end of printing');
if (printMode !== 'dialog') { return kept + '; printed: ' + printed; }
// A file the page hands over, the way its download effect does it (backup, CSV).
const url = URL.createObjectURL(new Blob([downloadText], { type: 'text/csv' }));
const link = document.createElement('a');
link.href = url;
link.download = 'taktwerk-probe.csv';
document.body.append(link);
link.click();
link.remove();
return kept + '; printed: ' + printed + '; file handed over';
)JS";
}

// Put into the page of a start measurement before any of its own scripts: notes
// (in wall-clock milliseconds) the frame after the first answer that leaves the
// focus in the password field. The script below starts only after the page's load
// event has reached the window and come back, which can be well after that.
constexpr const char* OVERLAY_WATCH_SCRIPT = R"JS(
new MutationObserver((records, observer) => {
    if (Number(document.documentElement.dataset.answers) < 1
        || document.activeElement?.id !== 'authPassword') return;
    observer.disconnect();
    requestAnimationFrame(() => { window.overlayReadyAt = performance.timeOrigin + performance.now(); });
}).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-answers'] });
)JS";

// Runs in the page of a start measurement; resolves with the two figures.
std::string startupScript() {
    return R"JS(
const painted = (test) => new Promise((resolve) => {
    const check = () => (test() ? requestAnimationFrame(() => resolve()) : requestAnimationFrame(check));
    check();
});
await painted(() => window.overlayReadyAt);
const overlayReady = window.overlayReadyAt;
document.getElementById('authPassword').value = startupPassword;
const start = performance.now();
document.getElementById('authForm').requestSubmit();
await painted(() => !document.getElementById('appFrame').hidden && !document.getElementById('dashboardView').hidden
    && document.getElementById('dashboardView').querySelector('.card, table, section'));
return 'overlay ready at ' + overlayReady.toFixed(1) + '; dashboard after ' + (performance.now() - start).toFixed(1)
    + ' ms';
)JS";
}

// Ends the run once no file is being saved any more (in the dialog run the page has
// started one): then no dialog may be left open.
gboolean finishWhenQuiet(gpointer data) {
    auto* run = static_cast<SmokeRun*>(data);
    DownloadCounts downloads = downloadCounts();
    bool waiting = downloads.running > 0 || (printMode() == PRINT_THROUGH_DIALOG && downloads.started == 0);
    if (waiting && g_get_monotonic_time() < run->quietDeadline) {
        return G_SOURCE_CONTINUE;
    }
    if (!run->passed) {
        std::fprintf(stderr, "smoke test failed: %s\n", run->outcome.c_str());
    } else if (waiting) {
        std::fprintf(stderr,
                     "smoke test failed: the file handed over was not saved (%d started, %d running)\n",
                     downloads.started, downloads.running);
    } else if (std::string dialog = openDialogTitle(run->window); !dialog.empty()) {
        std::fprintf(stderr, "smoke test failed: a dialog is still open: %s\n", dialog.c_str());
    } else {
        std::printf("smoke test passed: %s\n", run->outcome.c_str());
        std::fflush(stdout);
        *run->exitStatus = 0;
    }
    gtk_window_close(run->window);
    return G_SOURCE_REMOVE;
}

void onScriptDone(GObject* source, GAsyncResult* result, gpointer data) {
    auto* run = static_cast<SmokeRun*>(data);
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (value == nullptr) {
        run->outcome = error != nullptr ? error->message : "unknown";
        g_clear_error(&error);
    } else {
        gchar* text = jsc_value_to_string(value);
        run->outcome = text;
        run->passed = true;
        g_free(text);
        g_object_unref(value);
    }
    // Without a file being saved the window closes at once (the note typed right
    // before must survive exactly that).
    run->quietDeadline = g_get_monotonic_time() + QUIET_TIMEOUT_US;
    if (finishWhenQuiet(run) == G_SOURCE_CONTINUE) {
        g_timeout_add(100, finishWhenQuiet, run);
    }
}

void onLoadChanged(WebKitWebView* webView, WebKitLoadEvent event, gpointer data) {
    auto* run = static_cast<SmokeRun*>(data);
    if (event != WEBKIT_LOAD_FINISHED || run->started) {
        return;
    }
    run->started = true;
    const char* startupPassword = g_getenv(STARTUP_VARIABLE);
    const bool measureStartup = measuresStartup();
    std::string script = measureStartup ? startupScript() : smokeScript();
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "startupPassword", "s", measureStartup ? startupPassword : "");
    g_variant_dict_insert(&arguments, "expectedPolicy", "s", std::string(CONTENT_SECURITY_POLICY).c_str());
    g_variant_dict_insert(&arguments, "expectedAssets", "s", assetTypesJson().c_str());
    g_variant_dict_insert(&arguments, "typedNote", "s", TYPED_NOTE);
    g_variant_dict_insert(&arguments, "printMode", "s", printMode().c_str());
    g_variant_dict_insert(&arguments, "downloadText", "s", DOWNLOAD_TEXT);
    webkit_web_view_call_async_javascript_function(
        webView, script.c_str(), static_cast<gssize>(script.size()), g_variant_dict_end(&arguments), nullptr,
        nullptr, nullptr, onScriptDone, run);
}

} // namespace

std::string smokeTestPrintTarget() {
    const char* value = g_getenv(PRINT_VARIABLE);
    return value != nullptr && value != PRINT_THROUGH_DIALOG ? value : "";
}

void runSmokeTest(WebKitWebView* webView, GtkWindow* window, int* exitStatus) {
    *exitStatus = 1; // until the script reports success
    auto* run = new SmokeRun{window, exitStatus, false, false, {}, 0};
    if (measuresStartup()) {
        WebKitUserScript* watch =
            webkit_user_script_new(OVERLAY_WATCH_SCRIPT, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(webView), watch);
        webkit_user_script_unref(watch);
    }
    g_signal_connect_data(
        webView, "load-changed", G_CALLBACK(onLoadChanged), run,
        [](gpointer data, GClosure*) { delete static_cast<SmokeRun*>(data); }, GConnectFlags(0));
}

} // namespace taktwerk

#include "desktop/smokeTest.h"

#include "assetTable.h"
#include "calculations/json.h"
#include "common/contentSecurityPolicy.h"

#include <cstdio>
#include <string>

namespace taktwerk {

namespace {

// Typed into a note right before the window closes on the first start; every
// character must be there on the next start.
constexpr const char* TYPED_NOTE = "Elternabend vorbereitet, Protokoll geschrieben und abgeheftet";

struct SmokeRun {
    GtkWindow* window;
    int* exitStatus;
    bool started = false;
};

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
return shown + '; note kept: ' + noteField().value;
)JS";
}

void onScriptDone(GObject* source, GAsyncResult* result, gpointer data) {
    auto* run = static_cast<SmokeRun*>(data);
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (value == nullptr) {
        std::fprintf(stderr, "smoke test failed: %s\n", error != nullptr ? error->message : "unknown");
        g_clear_error(&error);
        *run->exitStatus = 1;
    } else {
        gchar* text = jsc_value_to_string(value);
        std::printf("smoke test passed: %s\n", text);
        std::fflush(stdout);
        g_free(text);
        g_object_unref(value);
        *run->exitStatus = 0;
    }
    gtk_window_close(run->window);
}

void onLoadChanged(WebKitWebView* webView, WebKitLoadEvent event, gpointer data) {
    auto* run = static_cast<SmokeRun*>(data);
    if (event != WEBKIT_LOAD_FINISHED || run->started) {
        return;
    }
    run->started = true;
    std::string script = smokeScript();
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "expectedPolicy", "s", std::string(CONTENT_SECURITY_POLICY).c_str());
    g_variant_dict_insert(&arguments, "expectedAssets", "s", assetTypesJson().c_str());
    g_variant_dict_insert(&arguments, "typedNote", "s", TYPED_NOTE);
    webkit_web_view_call_async_javascript_function(
        webView, script.c_str(), static_cast<gssize>(script.size()), g_variant_dict_end(&arguments), nullptr,
        nullptr, nullptr, onScriptDone, run);
}

} // namespace

void runSmokeTest(WebKitWebView* webView, GtkWindow* window, int* exitStatus) {
    *exitStatus = 1; // until the script reports success
    auto* run = new SmokeRun{window, exitStatus};
    g_signal_connect_data(
        webView, "load-changed", G_CALLBACK(onLoadChanged), run,
        [](gpointer data, GClosure*) { delete static_cast<SmokeRun*>(data); }, GConnectFlags(0));
}

} // namespace taktwerk

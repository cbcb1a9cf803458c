#include "server/platform/browserStart.h"

#include "security/dataFolder.h"
#include "server/httpServer.h"
#include "server/runningInstance.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace taktwerk::platform {

namespace {

std::optional<std::filesystem::path> runningInstanceFile() {
    std::optional<std::filesystem::path> folder = userDataFolder();
    if (!folder) {
        return std::nullopt;
    }
    return *folder / RUNNING_INSTANCE_FILE_NAME;
}

// The start address is plain ASCII.
void openInDefaultBrowser(const std::string& address) {
    std::wstring wide(address.begin(), address.end());
    auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32) {
        std::fputs("Taktwerk: der Browser konnte nicht geöffnet werden; bitte die Adresse oben öffnen\n",
                   stderr);
    }
}

// Serves and publishes the start address while serving; with `openBrowser` the
// page opens in the default browser once the server listens.
int serveAndPublish(Application& application, int port, bool openBrowser) {
    // The console shows the start line's umlaut as UTF-8.
    SetConsoleOutputCP(CP_UTF8);
    std::optional<std::filesystem::path> file = runningInstanceFile();
    std::unique_ptr<PublishedAddress> published;
    ServeHooks hooks;
    hooks.started = [&](const std::string& startAddress) {
        if (file) {
            published = std::make_unique<PublishedAddress>(*file, startAddress);
        }
        if (openBrowser) {
            openInDefaultBrowser(startAddress);
        }
    };
    hooks.stopped = [&] { published.reset(); };
    return runHttpServer(application, port, hooks);
}

} // namespace

int serveBrowserMode(Application& application, int port) {
    return serveAndPublish(application, port, false);
}

int startWithoutWindow(Application& application) {
    if (std::optional<std::filesystem::path> file = runningInstanceFile()) {
        if (std::optional<std::string> running = runningInstanceAddress(*file)) {
            openInDefaultBrowser(*running);
            return 0;
        }
    }
    return serveAndPublish(application, 0, true);
}

} // namespace taktwerk::platform

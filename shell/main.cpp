// Entry of taktwerk: reads the command line, opens the local store and runs the
// desktop window (loaded from its module) or browser mode around the one
// application core. A build without the desktop window (Windows) starts browser
// mode the way its platform does (server/platform/browserStart.h).
#include "app/application.h"
#include "app/clock.h"
#include "assetTable.h"
#include "common/commandLine.h"
#include "security/localStore.h"
#include "server/platform/browserStart.h"

#ifdef TAKTWERK_DESKTOP
#include "common/desktopModule.h"
#endif

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace taktwerk;
    auto parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.commandLine) {
        std::fprintf(stderr, "error while running taktwerk: %s\n", parsed.error.c_str());
        return 2;
    }
    const CommandLine& commandLine = *parsed.commandLine;

    // A store that cannot be opened is reported, never repaired: the application
    // still starts and shows the message, and the file stays as it is.
    std::unique_ptr<LocalStore> store;
    std::string storeError;
    if (auto opened = LocalStore::openDefault()) {
        store = std::move(opened).value();
    } else {
        storeError = opened.error();
        std::fprintf(stderr, "Taktwerk: %s\n", storeError.c_str());
    }

    SystemClock clock;
    Application application(clock, store.get(), storeError);
    application.setResourceSource(embeddedResource);
    if (commandLine.mode == ShellMode::Serve) {
        return platform::serveBrowserMode(application, commandLine.port);
    }
#ifdef TAKTWERK_DESKTOP
    auto runDesktop = loadDesktopModule();
    if (!runDesktop) {
        std::fprintf(stderr, "error while running taktwerk: %s\n", runDesktop.error().c_str());
        return 1;
    }
    return runDesktop.value()(application, commandLine.mode == ShellMode::SmokeTest);
#else
    if (commandLine.mode == ShellMode::SmokeTest) {
        std::fputs(platform::NO_WINDOW_ERROR, stderr);
        return 1;
    }
    return platform::startWithoutWindow(application);
#endif
}

// The platform this build of Taktwerk is released for, as the licence figures name it:
// the components counted are the ones this build's program loads on that platform.
// This is the one place that tells the platforms apart for the info view.
#pragma once

#include <string_view>

namespace taktwerk {

struct ReleasePlatform {
    std::string_view name;        // "Windows", "Linux"
    std::string_view target;      // "Windows x64"
    std::string_view runtimeNote; // what the user's system must provide besides the program
    std::string_view shell;       // what shows the page: the desktop window's toolkit, or a browser
};

// The Windows program serves the page to the user's default browser (it has no
// window of its own), so it needs nothing besides itself.
#if defined(_WIN32)
inline constexpr ReleasePlatform RELEASE_PLATFORM{
    "Windows", "Windows x64", "Windows-Laufzeitabhängigkeit: keine; Taktwerk öffnet sich im Standardbrowser.",
    "cpp-httplib und der Standardbrowser"};
#else
inline constexpr ReleasePlatform RELEASE_PLATFORM{
    "Linux", "Linux x64",
    "Linux-Laufzeitabhängigkeit: GTK 3 und WebKitGTK 4.1 (das Debian-Paket installiert sie mit).",
    "GTK und WebKitGTK"};
#endif

} // namespace taktwerk

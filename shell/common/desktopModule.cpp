#include "common/desktopModule.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace taktwerk {

namespace {

// Where the module may be: beside the running program (the build folder) or in the
// library folder of its installation prefix.
std::vector<std::filesystem::path> moduleCandidates() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const std::filesystem::path folder = program.parent_path();
    return {folder / DESKTOP_MODULE_NAME, folder.parent_path() / "lib" / "taktwerk" / DESKTOP_MODULE_NAME};
}

} // namespace

Result<DesktopEntry> loadDesktopModule() {
    std::string reasons;
    for (const std::filesystem::path& candidate : moduleCandidates()) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(candidate, error)) {
            continue;
        }
        // Every symbol is resolved now, so a module that does not fit this program is
        // refused here rather than failing in the middle of a session.
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* reason = dlerror();
            reasons += std::string(reasons.empty() ? "" : "; ") + (reason ? reason : candidate.string());
            continue;
        }
        if (void* entry = dlsym(module, DESKTOP_ENTRY_SYMBOL)) {
            return reinterpret_cast<DesktopEntry>(entry);
        }
        reasons +=
            std::string(reasons.empty() ? "" : "; ") + candidate.string() + " hat keinen Einstiegspunkt";
        dlclose(module);
    }
    return Failure{"Das Desktop-Fenster kann nicht geladen werden (" +
                   (reasons.empty() ? std::string(DESKTOP_MODULE_NAME) + " nicht gefunden" : reasons) +
                   "); Taktwerk mit --serve im Browser starten."};
}

} // namespace taktwerk

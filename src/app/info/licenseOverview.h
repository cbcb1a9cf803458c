// The main open-source technologies this build of Taktwerk is made of, named in the
// info view's licence section: the desktop shell, the language of the native part and
// the serialisation library. The full list of components, with their licence texts, is
// generated at build time (tools/licenses) and embedded as
// "/third-party-licenses.json" and "/third-party-license-summary.json".
#pragma once

#include "app/info/releasePlatform.h"

#include <array>
#include <string_view>

namespace taktwerk {

inline constexpr std::array<std::string_view, 3> OPEN_SOURCE_LICENSE_OVERVIEW = {
    RELEASE_PLATFORM.shell,
    "C++",
    "nlohmann/json",
};

} // namespace taktwerk

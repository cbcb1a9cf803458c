// Product constants shared by the shell (window title, start-up line) and the page
// (the info view shows the version it receives from the core's render).
#pragma once

#include <string_view>

namespace taktwerk {

inline constexpr std::string_view APP_VERSION = "0.1.8";
inline constexpr std::string_view PRODUCT_NAME = "Taktwerk";

} // namespace taktwerk

// The content-security policy sent with every page response: scripts, styles and
// data only from the application's own origin, no inline code or styles, no frames
// or plug-ins, forms only to the own origin.
#pragma once

#include <string_view>

namespace taktwerk {

inline constexpr std::string_view CONTENT_SECURITY_POLICY =
    "default-src 'self'; img-src 'self' data: blob:; object-src 'none'; frame-src 'none'; base-uri 'none'; "
    "form-action 'self'";

} // namespace taktwerk

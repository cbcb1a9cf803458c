// What the authentication overlay shows: set-up or unlock, and which recovery form
// is open.
#pragma once

#include "security/authFlows.h"

namespace taktwerk {

// What the overlay's submit does in unlock mode.
enum class RecoveryMode { Password, Key, Questions };

struct AuthView {
    AuthStatus status;
    RecoveryMode recoveryMode = RecoveryMode::Password;
};

} // namespace taktwerk

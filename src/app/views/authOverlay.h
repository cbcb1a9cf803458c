// The texts and fields of the authentication overlay. The overlay's frame is static
// in the page; these functions set what changes between set-up, unlock and the two
// recovery forms.
#pragma once

#include "app/answer.h"
#include "app/authView.h"

#include <string>
#include <string_view>

namespace taktwerk {

// The password form of set-up or unlock: intro, submit text, the repetition field
// only in set-up, the recovery choice only for existing wrappers, the warning
// block; the recovery fields hidden and emptied, the status line cleared.
void renderAuthStart(const AuthStatus& status, Answer& answer);

// The form of a recovery with the recovery key or the security questions.
void renderRecoveryForm(RecoveryMode mode, const AuthStatus& status, Answer& answer);

// While a flow runs the submit button is disabled and the form shows that it works.
void renderAuthBusy(bool busy, Answer& answer);

// A message of a flow in the overlay's status line (empty clears it).
void renderAuthMessage(std::string_view message, Answer& answer);

// Empties the password fields and the recovery fields (after a successful flow).
void clearAuthFields(Answer& answer);

// The warning block: the short line and the expandable long text.
std::string renderAuthRecoveryNotice(std::string_view longText);

} // namespace taktwerk

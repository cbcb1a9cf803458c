// The recovery phrase and the normalisation of recovery secrets (the phrase and
// the answers to the security questions), so that case, surrounding white space
// and repeated inner white space do not matter when they are typed again.
#pragma once

#include "calculations/json.h"
#include "security/result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

inline constexpr std::size_t RECOVERY_PHRASE_BYTES = 16;

// 16 random bytes as 32 lower-case hexadecimal digits in eight groups of four
// joined by "-", for example "0f3a-9b12-...": 39 characters.
Result<std::string> generateRecoveryPhrase();

// Trimmed of Unicode white space at both ends, every inner run of white space
// replaced by one blank, then lower-cased with the locale-independent Unicode
// mapping. Hyphens and other characters stay. A missing value counts as "".
// Example: "\u00a0 AB12-CD34\t\tEF \n" gives "ab12-cd34 ef".
std::string normalizeRecoverySecret(std::optional<std::string_view> value);

// The same for a JSON value: a text is normalised, anything else counts as "".
std::string normalizeRecoverySecret(const Json& value);

// Each answer normalised, joined in order by "|" (empty answers included).
std::string normalizeQuestionAnswers(const std::vector<std::string>& answers);

} // namespace taktwerk

/*
 * Produces the recovery phrase and the normalised forms of recovery secrets. The phrase is random
 * bytes written as grouped hexadecimal digits. A secret is decoded from UTF-8, its white space is
 * trimmed and collapsed, and it is lower-cased and encoded again. Question answers are normalised
 * one by one and joined.
 */
#include "security/recoverySecret.h"

#include "security/randomBytes.h"
#include "security/unicodeText.h"

namespace taktwerk {

Result<std::string> generateRecoveryPhrase() {
    auto bytes = randomBytes(RECOVERY_PHRASE_BYTES);
    if (!bytes) {
        return bytes.failure();
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string phrase;
    // 16 bytes give 32 digits plus 7 hyphens, which is 39 characters.
    phrase.reserve(39);
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        if (i > 0 && i % 2 == 0) {
            phrase.push_back('-'); // every two bytes: groups of four digits
        }
        // The high nibble comes first, so byte 0x0f gives "0f".
        phrase.push_back(HEX[bytes->data()[i] >> 4]);
        phrase.push_back(HEX[bytes->data()[i] & 0x0F]);
    }
    return phrase;
}

std::string normalizeRecoverySecret(std::optional<std::string_view> value) {
    if (!value) {
        return "";
    }
    std::u32string collapsed;
    // This marks a run of white space seen after some content; the run becomes one blank only when
    // another character follows.
    bool pendingBlank = false;
    for (char32_t c : decodeUtf8(*value)) {
        if (isUnicodeWhiteSpace(c)) {
            pendingBlank = !collapsed.empty(); // leading white space is dropped
            continue;
        }
        if (pendingBlank) {
            collapsed.push_back(U' ');
            pendingBlank = false;
        }
        collapsed.push_back(c);
    }
    // A run at the end is never written: trailing white space is dropped.
    return encodeUtf8(toUnicodeLowerCase(collapsed));
}

std::string normalizeRecoverySecret(const Json& value) {
    if (!value.is_string()) {
        return "";
    }
    return normalizeRecoverySecret(std::optional<std::string_view>(value.get_ref<const std::string&>()));
}

// Example: {" A ", "b  c", ""} gives "a|b c|"; an empty list gives "".
std::string normalizeQuestionAnswers(const std::vector<std::string>& answers) {
    std::string joined;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (i > 0) {
            joined.push_back('|');
        }
        joined += normalizeRecoverySecret(std::optional<std::string_view>(answers[i]));
    }
    return joined;
}

} // namespace taktwerk

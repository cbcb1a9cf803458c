#include "security/keyDerivation.h"

#include "security/platform/cryptoPrimitives.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace taktwerk {

namespace {

// A number from a JSON number or a decimal text, as a script's Number() reads it
// for the texts that matter here; nothing for every other value.
std::optional<double> countValue(const Json& value) {
    if (value.is_number()) {
        return value.get<double>();
    }
    if (!value.is_string()) {
        return std::nullopt;
    }
    const std::string& text = value.get_ref<const std::string&>();
    std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string::npos) {
        return std::nullopt; // an empty text reads as 0, below the minimum anyway
    }
    std::size_t last = text.find_last_not_of(" \t\n\r\f\v");
    std::string digits = text.substr(first, last - first + 1);
    if (digits.find_first_not_of("0123456789.eE+-") != std::string::npos) {
        return std::nullopt;
    }
    char* end = nullptr;
    double parsed = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size()) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace

Result<AesKey> deriveKey(std::string_view secret, const std::vector<unsigned char>& salt, int iterations) {
    SecretBytes output(AES_KEY_LENGTH);
    if (!platform::pbkdf2HmacSha256(secret, salt, iterations, output.data(), output.size())) {
        return Failure{"Schlüssel konnte nicht abgeleitet werden"};
    }
    return *importAesKey(output);
}

int authIterations(const Json& meta) {
    if (!meta.is_object() || !meta.contains("iterations")) {
        return PBKDF2_LEGACY_ITERATIONS;
    }
    std::optional<double> count = countValue(meta["iterations"]);
    if (!count || !std::isfinite(*count) || std::floor(*count) != *count ||
        *count < PBKDF2_LEGACY_ITERATIONS || *count > INT_MAX) {
        return PBKDF2_LEGACY_ITERATIONS;
    }
    return static_cast<int>(*count);
}

} // namespace taktwerk

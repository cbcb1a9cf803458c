/*
 * Holds secret bytes in a vector and overwrites them with platform::secureWipe whenever the object
 * is cleared, reassigned or destroyed. Copy and move assignment wipe the target's old bytes first,
 * and moves also empty the source; wipeText does the same for a std::string.
 */
#include "security/secretBytes.h"

#include "security/platform/cryptoPrimitives.h"

namespace taktwerk {

SecretBytes::SecretBytes(std::size_t size) : m_bytes(size, 0) {}

SecretBytes::SecretBytes(const unsigned char* data, std::size_t size) : m_bytes(data, data + size) {}

SecretBytes::SecretBytes(std::string_view bytes)
    : SecretBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) {}

SecretBytes::SecretBytes(const SecretBytes& other) : m_bytes(other.m_bytes) {}

SecretBytes& SecretBytes::operator=(const SecretBytes& other) {
    if (this != &other) {
        // Wipes first, since plain assignment could leave the old secret in a reused or released
        // buffer.
        clear();
        m_bytes = other.m_bytes;
    }
    return *this;
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept : m_bytes(std::move(other.m_bytes)) {
    // A moved-from vector is only valid but unspecified, so clear makes the source certainly
    // empty.
    other.m_bytes.clear();
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        clear();
        m_bytes = std::move(other.m_bytes);
        other.m_bytes.clear();
    }
    return *this;
}

SecretBytes::~SecretBytes() {
    clear();
}

void SecretBytes::clear() {
    if (!m_bytes.empty()) {
        platform::secureWipe(m_bytes.data(), m_bytes.size());
    }
    m_bytes.clear();
}

bool SecretBytes::operator==(const SecretBytes& other) const {
    // Different sizes give false without comparing, and two empty objects are equal without
    // calling constantTimeEqual.
    return size() == other.size() && (empty() || platform::constantTimeEqual(data(), other.data(), size()));
}

void wipeText(std::string& text) {
    if (!text.empty()) {
        platform::secureWipe(text.data(), text.size());
    }
    text.clear();
}

} // namespace taktwerk

// A text that holds a secret while it is shown to the user (the recovery phrase
// between its creation and the closing of its panel). Its characters are
// overwritten when it is cleared, replaced or destroyed, and it cannot be copied,
// so no stray copy outlives it.
#pragma once

#include "security/secretBytes.h"

#include <string>
#include <utility>

namespace taktwerk {

class SecretText {
  public:
    SecretText() = default;
    explicit SecretText(std::string text) : m_text(std::move(text)) {}
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    SecretText(SecretText&& other) noexcept : m_text(std::move(other.m_text)) { other.clear(); }
    SecretText& operator=(SecretText&& other) noexcept {
        if (this != &other) {
            clear();
            m_text = std::move(other.m_text);
            other.clear();
        }
        return *this;
    }
    ~SecretText() { clear(); }

    const std::string& text() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    // Wipes the characters and leaves the text empty.
    void clear() { wipeText(m_text); }

  private:
    std::string m_text;
};

} // namespace taktwerk

// Bytes of a key or another secret. The memory is overwritten (OPENSSL_cleanse,
// SecureZeroMemory on Windows) before it is released, so a dropped key leaves no copy on the heap.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

class SecretBytes {
  public:
    SecretBytes() = default;
    // `size` zero bytes.
    explicit SecretBytes(std::size_t size);
    SecretBytes(const unsigned char* data, std::size_t size);
    explicit SecretBytes(std::string_view bytes);

    SecretBytes(const SecretBytes& other);
    SecretBytes& operator=(const SecretBytes& other);
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    ~SecretBytes();

    unsigned char* data() { return m_bytes.data(); }
    const unsigned char* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }

    // Wipes the bytes and leaves the object empty.
    void clear();

    // Compares in time independent of where the bytes differ.
    bool operator==(const SecretBytes& other) const;

  private:
    std::vector<unsigned char> m_bytes;
};

// Overwrites the characters of a text that held a secret (a password, the Base64
// form of a key) and empties it.
void wipeText(std::string& text);

} // namespace taktwerk

// The cryptographic primitives the security layer builds on, each provided by the
// platform's own library: OpenSSL's libcrypto on Linux (platform/openssl/), CNG
// (bcrypt.dll) on Windows (platform/windows/). Both give byte-identical results;
// the build picks one implementation file per platform.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace taktwerk::platform {

inline constexpr std::size_t GCM_IV_LENGTH = 12;
inline constexpr std::size_t GCM_TAG_LENGTH = 16;
inline constexpr std::size_t SHA256_LENGTH = 32;

// PBKDF2 (RFC 8018) with HMAC-SHA-256: fills `outputLength` bytes at `output`.
// False when the library cannot derive (no memory, counts out of its range).
bool pbkdf2HmacSha256(std::string_view secret, const std::vector<unsigned char>& salt, int iterations,
                      unsigned char* output, std::size_t outputLength);

// Receives the ciphertext of an encryption in consecutive pieces.
using CipherSink = std::function<void(const unsigned char* bytes, std::size_t length)>;

// AES-256-GCM without additional authenticated data: passes the ciphertext of
// `plainText` under the 32-byte `key` and the 12-byte `iv` to `sink` in order
// (in one or several pieces) and writes the 16-byte tag to `tag`. False when the
// cipher fails; the sink may have received part of the ciphertext then.
bool aesGcmEncrypt(const unsigned char* key, const unsigned char* iv, std::string_view plainText,
                   const CipherSink& sink, unsigned char* tag);

// The inverse: writes `cipherLength` plaintext bytes to `plain` and verifies the
// tag. False when the tag does not verify or the cipher fails; `plain` then holds
// unverified bytes that the caller must wipe.
bool aesGcmDecrypt(const unsigned char* key, const unsigned char* iv, const unsigned char* cipher,
                   std::size_t cipherLength, const unsigned char* tag, unsigned char* plain);

// The SHA-256 digest of the bytes; false only when the library fails.
bool sha256(const unsigned char* data, std::size_t length, std::array<unsigned char, SHA256_LENGTH>& digest);

// Fills the bytes from the cryptographically secure random source of the system;
// false when it is unavailable.
bool fillSecureRandom(unsigned char* bytes, std::size_t length);

// Overwrites memory in a way the compiler may not remove as a dead store.
void secureWipe(void* data, std::size_t length);

// Whether the two byte ranges are equal, in time independent of where they differ.
bool constantTimeEqual(const unsigned char* first, const unsigned char* second, std::size_t length);

} // namespace taktwerk::platform

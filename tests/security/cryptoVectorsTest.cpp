// Known-answer vectors for the platform's crypto primitives. The same file runs
// against OpenSSL on Linux and against CNG on Windows (under Wine), so passing on
// both proves byte-identical results. The GCM vectors are cases 13 to 15 of the
// published GCM test cases of McGrew and Viega; the long vector was computed with
// an independent AES-GCM implementation.
#include "security/envelope.h"
#include "security/platform/cryptoPrimitives.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace taktwerk;

namespace {

// Reads two hex digits per byte, so "0a3c" gives {10, 60}; a trailing odd digit is ignored, empty
// input gives an empty vector, and a non-hex pair makes std::stoi throw.
std::vector<unsigned char> fromHex(std::string_view hex) {
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// Writes the high nibble, then the low one, in lowercase, so 0x3c becomes "3c" and the result
// compares directly with the lowercase vectors below.
std::string toHex(const unsigned char* bytes, std::size_t length) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text.push_back(HEX[bytes[i] >> 4]);
        text.push_back(HEX[bytes[i] & 15]);
    }
    return text;
}

std::string toHex(const std::vector<unsigned char>& bytes) {
    return toHex(bytes.data(), bytes.size());
}

// Consecutive byte values from first, wrapping past 255 through the unsigned char cast;
// sequence(0xa0, 12) yields 0xa0 through 0xab.
std::vector<unsigned char> sequence(unsigned char first, std::size_t count) {
    std::vector<unsigned char> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<unsigned char>(first + i);
    }
    return bytes;
}

struct Encrypted {
    bool ok;
    std::vector<unsigned char> cipher;
    std::vector<unsigned char> tag;
};

Encrypted encrypt(const std::vector<unsigned char>& key, const std::vector<unsigned char>& iv,
                  std::string_view plain) {
    // The tag is sized to GCM_TAG_LENGTH before the call because aesGcmEncrypt writes it through a
    // raw pointer; ok starts false and is replaced by the call's result.
    Encrypted result{false, {}, std::vector<unsigned char>(platform::GCM_TAG_LENGTH)};
    result.ok = platform::aesGcmEncrypt(
        key.data(), iv.data(), plain,
        [&](const unsigned char* bytes, std::size_t length) {
            // The ciphertext may arrive in several pieces; appending each in arrival order
            // rebuilds the whole ciphertext.
            result.cipher.insert(result.cipher.end(), bytes, bytes + length);
        },
        result.tag.data());
    return result;
}

// Views the bytes as text without copying, passing the length explicitly so zero bytes inside are
// kept; the view is valid only while the vector lives.
std::string_view asText(const std::vector<unsigned char>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

TEST(CryptoVectors, AesGcmMatchesThePublishedVectors) {
    struct Case {
        const char* name;
        std::string_view key, iv, plain, cipher, tag;
    };
    const Case cases[] = {
        {"13: empty text", "0000000000000000000000000000000000000000000000000000000000000000",
         "000000000000000000000000", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
        {"14: one block of zeros", "0000000000000000000000000000000000000000000000000000000000000000",
         "000000000000000000000000", "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18",
         "d0d1c8a799996bf0265b98b5d48ab919"},
        {"15: four blocks", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
         "cafebabefacedbaddecaf888",
         "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16"
         "aed"
         "f5aa0de657ba637b391aafd255",
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f"
         "61e"
         "6393ba7a0abcc9f662898015ad",
         "b094dac5d93471bdec1a502270e3cc6c"},
    };
    // Each vector is checked both ways: encryption must reproduce the listed ciphertext and tag,
    // and decryption of that pair must restore the plaintext.
    for (const Case& c : cases) {
        auto key = fromHex(c.key);
        auto iv = fromHex(c.iv);
        auto plain = fromHex(c.plain);
        Encrypted encrypted = encrypt(key, iv, asText(plain));
        ASSERT_TRUE(encrypted.ok) << c.name;
        EXPECT_EQ(toHex(encrypted.cipher), c.cipher) << c.name;
        EXPECT_EQ(toHex(encrypted.tag), c.tag) << c.name;

        // Sized to the plaintext because GCM ciphertext has the same length as its plaintext.
        std::vector<unsigned char> decrypted(plain.size());
        auto cipher = fromHex(c.cipher);
        auto tag = fromHex(c.tag);
        EXPECT_TRUE(platform::aesGcmDecrypt(key.data(), iv.data(), cipher.data(), cipher.size(), tag.data(),
                                            decrypted.data()))
            << c.name;
        EXPECT_EQ(decrypted, plain) << c.name;
        // Flipping the lowest bit of the last tag byte must make authentication fail, so
        // decryption is shown to check the tag.
        tag.back() ^= 1;
        EXPECT_FALSE(platform::aesGcmDecrypt(key.data(), iv.data(), cipher.data(), cipher.size(), tag.data(),
                                             decrypted.data()))
            << c.name;
    }
}

// Longer than one slice of the streaming implementation, so the pieces handed to
// the sink must join up to the one ciphertext.
TEST(CryptoVectors, AesGcmOfALongTextIsTheSameEverywhere) {
    auto key = sequence(0, 32);
    auto iv = sequence(0xa0, 12);
    // Byte i is (i * 7 + 3) mod 256, so byte 40 is 283 - 256 = 27; the text is not uniform, so any
    // misplaced piece changes the output.
    std::string plain(100000, '\0');
    for (std::size_t i = 0; i < plain.size(); ++i) {
        plain[i] = static_cast<char>((i * 7 + 3) % 256);
    }
    Encrypted encrypted = encrypt(key, iv, plain);
    ASSERT_TRUE(encrypted.ok);
    // A lost or duplicated piece shows up here as a size mismatch, not only as a different hash.
    ASSERT_EQ(encrypted.cipher.size(), plain.size());
    EXPECT_EQ(toHex(encrypted.tag), "c70eb3545b4fbf0dc1275e9dc872ab39");
    // Hashing ciphertext and tag together lets one short expected digest stand for all 100000
    // ciphertext bytes plus the tag.
    std::vector<unsigned char> whole = encrypted.cipher;
    whole.insert(whole.end(), encrypted.tag.begin(), encrypted.tag.end());
    std::array<unsigned char, platform::SHA256_LENGTH> digest{};
    ASSERT_TRUE(platform::sha256(whole.data(), whole.size(), digest));
    EXPECT_EQ(toHex(digest.data(), digest.size()),
              "6af0ee07a4b51ee12c6da9d171c6b4bc59e3c907c72f4dd412f963e21f8132e2");
}

TEST(CryptoVectors, Sha256MatchesTheStandardVectors) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    // The input is printed with each failure so a mismatch names its vector; the empty string
    // checks hashing of zero bytes.
    for (const auto& [text, expected] : cases) {
        std::array<unsigned char, platform::SHA256_LENGTH> digest{};
        ASSERT_TRUE(
            platform::sha256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest));
        EXPECT_EQ(toHex(digest.data(), digest.size()), expected) << text;
    }
}

// An envelope written elsewhere under a known key opens to its text, umlauts
// included.
TEST(CryptoVectors, OpensAnEnvelopeMadeByAnotherImplementation) {
    auto keyBytes = sequence(0, 32);
    auto key = importAesKey(SecretBytes(keyBytes.data(), keyBytes.size()));
    ASSERT_TRUE(key);
    const std::string envelope =
        R"({"iv":"oKGio6Slpqeoqaqr","data":"oWq/kYZUZ58DEPTzYx+t/jzJMWL3xTgF8WND9EWLRi3nVhSLywy0w7NGYSnxWl9SySFPE1N8"})";
    // Decoding is a separate step, so a malformed envelope fails here rather than at decryption.
    auto decoded = decodeEnvelopeText(envelope);
    ASSERT_TRUE(decoded);
    // The expected text contains non-ASCII characters, so this also checks that UTF-8 bytes come
    // out unchanged.
    EXPECT_EQ(decryptDecoded(*decoded, *key), "Grüße aus dem Lehrerzimmer: 3,5 Std.");
}

TEST(CryptoVectors, SecureRandomFillsAndCompareIsExact) {
    std::vector<unsigned char> first(64, 0);
    std::vector<unsigned char> second(64, 0);
    ASSERT_TRUE(platform::fillSecureRandom(first.data(), first.size()));
    ASSERT_TRUE(platform::fillSecureRandom(second.data(), second.size()));
    // Two draws of 512 bits are equal with probability 2^-512.
    EXPECT_NE(first, second);
    EXPECT_TRUE(platform::constantTimeEqual(first.data(), first.data(), first.size()));
    std::vector<unsigned char> changed = first;
    // Flipping the top bit of the last byte checks that the comparison reaches the final byte.
    changed.back() ^= 0x80;
    EXPECT_FALSE(platform::constantTimeEqual(first.data(), changed.data(), first.size()));
    platform::secureWipe(changed.data(), changed.size());
    // After wiping, all 64 bytes must read zero.
    EXPECT_EQ(changed, std::vector<unsigned char>(64, 0));
}

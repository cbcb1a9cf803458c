/*
 * Checks the security primitives one at a time against fixed expected outputs and round trips. It
 * covers Base64 encoding and lenient decoding, the iv/data encryption envelope and its text form,
 * password key derivation and how an iteration count is read from metadata, recovery phrase
 * generation and the normalisation of typed secrets and answers, and the data key fingerprint. The
 * helpers at the top turn key bytes into hex, turn text into a byte vector and make a fresh random
 * key. The tests share no state beyond these helpers.
 */
#include "security/base64.h"
#include "security/envelope.h"
#include "security/keyDerivation.h"
#include "security/randomBytes.h"
#include "security/recoverySecret.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

using namespace taktwerk;

namespace {

// Writes two lowercase hex digits per byte, high nibble first, so byte 0x1f becomes "1f"; the key
// comparisons below are written in this form.
std::string hexOf(const SecretBytes& bytes) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Shifting by 4 gives the high nibble and masking with 15 gives the low one, each an index
        // 0..15 into HEX.
        text.push_back(HEX[bytes.data()[i] >> 4]);
        text.push_back(HEX[bytes.data()[i] & 15]);
    }
    return text;
}

// Copies the characters unchanged and adds no terminator, so "salt" becomes four bytes.
std::vector<unsigned char> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Uses 32 bytes, the length the fingerprint test shows importAesKey accepting while it refuses 31.
AesKey randomKey() {
    auto bytes = randomBytes(32);
    return *importAesKey(bytes.value());
}

} // namespace

// Each pair is checked both ways: encoding must give exactly the padded form, and decoding that
// form must give back the plain bytes.
TEST(Base64, EncodesRfc4648Vectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(bytesToBase64(plain), encoded) << plain;
        auto decoded = base64ToBytes(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
}

// "one character over" fails because one character left after a full group of four carries only 6
// bits, less than a byte; "without padding" leaves two characters (12 bits), enough for one byte.
TEST(Base64, DecodesForgivinglyButRejectsMalformedInput) {
    struct Case {
        const char* name;
        std::string input;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"without padding", "Zm9vYg", "foob"},
        {"one pad left out", "Zm9vYmE", "fooba"},
        {"white space everywhere", " Zm9v\nYmE=\t\r\n ", "fooba"},
        {"form feed", "Zm\f9v", "foo"},
        {"only white space", " \n", ""},
        {"partial padding", "Zg=", std::nullopt},
        {"one character over", "Zm9vY", std::nullopt},
        {"single character", "Z", std::nullopt},
        {"padding in the middle", "Zg==Zg==", std::nullopt},
        {"padding alone", "====", std::nullopt},
        {"three pads", "Zg===", std::nullopt},
        {"url-safe minus", "-_-_", std::nullopt},
        {"non-ascii white space", "Zm9v\xc2\xa0", std::nullopt},
        {"vertical tab", "Zm9v\v", std::nullopt},
        {"other character", "Zm9v*", std::nullopt},
    };
    for (const Case& c : cases) {
        auto decoded = base64ToBytes(c.input);
        // A case with no expected text must fail to decode.
        if (c.expected) {
            ASSERT_TRUE(decoded) << c.name;
            EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *c.expected) << c.name;
        } else {
            EXPECT_FALSE(decoded) << c.name;
        }
    }
}

TEST(Base64, RoundTripsEveryLengthAndByte) {
    for (std::size_t length = 0; length <= 70; ++length) {
        auto bytes = randomBytes(length);
        ASSERT_TRUE(bytes);
        std::string encoded = bytesToBase64(bytes.value());
        // Every started group of three bytes gives four characters: length 4 gives (4+2)/3 = 2
        // groups, which is 8 characters.
        EXPECT_EQ(encoded.size(), (length + 2) / 3 * 4);
        auto decoded = base64ToSecretBytes(encoded);
        ASSERT_TRUE(decoded) << length;
        EXPECT_TRUE(*decoded == bytes.value()) << length;
    }
    std::string all;
    // All 256 byte values, including zero and the values above 127 stored in a signed char.
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    auto decoded = base64ToBytes(bytesToBase64(all));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), all);
}

TEST(Envelope, RoundTripsWithFreshIvEveryTime) {
    AesKey key = randomKey();
    const std::string texts[] = {"", "Gespeichert", "{\"profile\":{\"firstName\":\"Jörg 😀\"}}",
                                 std::string(100000, 'x')};
    for (const std::string& text : texts) {
        auto first = encryptString(text, key);
        auto second = encryptString(text, key);
        ASSERT_TRUE(first && second);
        const Json& envelope = first.value();
        // Iteration order is checked as well as the count, so iv first and data second is part of
        // the envelope's stored form.
        ASSERT_EQ(envelope.size(), 2u);
        EXPECT_EQ(envelope.begin().key(), "iv");
        EXPECT_EQ(std::next(envelope.begin()).key(), "data");
        // Sixteen Base64 characters decode to 12 bytes, since (12+2)/3*4 = 16.
        EXPECT_EQ(envelope["iv"].get<std::string>().size(), 16u);
        // The data member holds as many bytes as the plain text plus 16, so "Gespeichert" (11
        // bytes) gives 27.
        EXPECT_EQ(base64ToBytes(envelope["data"].get<std::string>())->size(), text.size() + 16);
        // Two encryptions of the same text under the same key must differ in both members, so each
        // call draws its own iv.
        EXPECT_NE(envelope["iv"], second.value()["iv"]);
        EXPECT_NE(envelope["data"], second.value()["data"]);
        EXPECT_EQ(decryptString(envelope, key), text);
        EXPECT_EQ(decryptString(second.value(), key), text);
        // The stored form is JSON text: it survives a dump and parse.
        EXPECT_EQ(decryptString(Json::parse(envelope.dump()), key), text);
    }
}

TEST(Envelope, TextFormRoundTripsAcrossSliceBoundaries) {
    AesKey key = randomKey();
    // The text form encrypts in slices of 48 KiB; sizes around the slice edges and
    // the Base64 group edges.
    for (std::size_t size :
         {0u, 1u, 2u, 3u, 49150u, 49151u, 49152u, 49153u, 49154u, 98304u, 98305u, 250001u}) {
        std::string plain(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            // Letters cycle in steps of 7 over 26, so neighbouring bytes differ throughout the
            // text.
            plain[i] = static_cast<char>('a' + (i * 7) % 26);
        }
        auto text = encryptStringToText(plain, key);
        ASSERT_TRUE(text) << size;
        Json envelope = Json::parse(text.value());
        ASSERT_EQ(envelope.size(), 2u);
        // The text form must match the library's own dump of the parsed envelope, with no extra
        // spacing and the same member order.
        EXPECT_EQ(envelope.dump(), text.value()) << size;
        EXPECT_EQ(base64ToBytes(envelope["data"].get<std::string>())->size(), size + 16) << size;
        EXPECT_EQ(decryptString(envelope, key), plain) << size;
    }
}

TEST(Envelope, EveryFlippedBitOrWrongKeyFails) {
    AesKey key = randomKey();
    Json envelope = encryptString("Notiz: Elterngespräch", key).value();
    // A key other than the one used to encrypt must fail.
    EXPECT_FALSE(decryptString(envelope, randomKey()));

    for (const char* member : {"iv", "data"}) {
        std::vector<unsigned char> bytes = *base64ToBytes(envelope[member].get<std::string>());
        // Every bit of both members is flipped one at a time, and each single change must make
        // decryption fail.
        for (std::size_t bit = 0; bit < bytes.size() * 8; ++bit) {
            std::vector<unsigned char> altered = bytes;
            // bit / 8 picks the byte and bit % 8 the bit inside it, so bit 10 flips mask 0x04 in
            // byte 1.
            altered[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
            Json tampered = envelope;
            tampered[member] = bytesToBase64(altered.data(), altered.size());
            EXPECT_FALSE(decryptString(tampered, key)) << member << " bit " << bit;
        }
    }
}

TEST(Envelope, RejectsWhatIsNoEnvelope) {
    AesKey key = randomKey();
    Json good = encryptString("x", key).value();
    // Copies the good envelope and replaces one member, so each case differs from a valid envelope
    // in one way only.
    auto with = [&](const char* member, Json value) {
        Json copy = good;
        copy[member] = std::move(value);
        return copy;
    };
    Json noData = good;
    noData.erase("data");
    // The "iv of 16 bytes" case is valid Base64 of the wrong length, unlike the 12-byte iv that
    // encryption produces.
    const std::pair<const char*, Json> cases[] = {
        {"list", Json::array({good["iv"], good["data"]})},
        {"text", Json(good.dump())},
        {"null", Json()},
        {"missing data", noData},
        {"iv not text", with("iv", 12)},
        {"iv not base64", with("iv", "!!!!!!!!!!!!!!!!")},
        {"iv of 16 bytes", with("iv", bytesToBase64(std::string(16, 'a')))},
        {"data shorter than the tag", with("data", bytesToBase64(std::string(15, 'a')))},
        {"data undecodable", with("data", "Zg=")},
    };
    for (const auto& [name, payload] : cases) {
        EXPECT_FALSE(decryptString(payload, key)) << name;
    }
    // These five checks show that isEncryptedStringPayload looks only at shape: iv and data must
    // both be strings, member order and extra members do not matter, and empty strings pass.
    EXPECT_TRUE(isEncryptedStringPayload(Json{{"iv", ""}, {"data", ""}}));
    EXPECT_TRUE(isEncryptedStringPayload(Json{{"data", "x"}, {"iv", "y"}, {"extra", 1}}));
    EXPECT_FALSE(isEncryptedStringPayload(Json{{"iv", "x"}}));
    EXPECT_FALSE(isEncryptedStringPayload(Json{{"iv", "x"}, {"data", nullptr}}));
    EXPECT_FALSE(isEncryptedStringPayload(Json::array({"x", "y"})));
}

// The first two vectors use text salts; the third uses salt bytes 0..15, the legacy iteration
// count and a non-ASCII password.
TEST(KeyDerivation, MatchesPbkdf2Sha256AndUsesThePasswordAsTyped) {
    EXPECT_EQ(hexOf(deriveKey("password", bytesOf("salt"), 1)->bytes()),
              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    EXPECT_EQ(hexOf(deriveKey("password", bytesOf("salt"), 4096)->bytes()),
              "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    std::vector<unsigned char> salt;
    for (unsigned char b = 0; b < 16; ++b) {
        salt.push_back(b);
    }
    EXPECT_EQ(hexOf(deriveKey("Passwört", salt, PBKDF2_LEGACY_ITERATIONS)->bytes()),
              "05e71905cec4a9e6d9fac78e857ccdc231f99239a4d22bf7ff8d2c809b34ffec");

    // Changes of case or surrounding spaces must change the key, so the password is not normalised
    // before derivation.
    std::string reference = hexOf(deriveKey("Geheim123", salt, 1000)->bytes());
    for (const char* variant : {"geheim123", " Geheim123", "Geheim123 ", "GEHEIM123"}) {
        EXPECT_NE(hexOf(deriveKey(variant, salt, 1000)->bytes()), reference) << variant;
    }
    // A count of zero is refused rather than derived.
    EXPECT_FALSE(deriveKey("x", salt, 0));
}

// Invalid counts give 250000: counts below it, fractions, non-numbers, empty text, null, booleans,
// negatives, counts too large to derive, and metadata that is not an object. The honoured cases
// show that integral floats, numeric text with surrounding spaces, and exponent text such as "6e5"
// are read as numbers.
TEST(KeyDerivation, AuthIterationsHonoursOnlyValidCounts) {
    const std::pair<const char*, Json> cases[] = {
        {"no member", Json::object()},
        {"249999", Json{{"iterations", 249999}}},
        {"fraction", Json{{"iterations", 600000.5}}},
        {"not a number", Json{{"iterations", "viele"}}},
        {"empty text", Json{{"iterations", ""}}},
        {"null", Json{{"iterations", nullptr}}},
        {"true", Json{{"iterations", true}}},
        {"negative", Json{{"iterations", -600000}}},
        {"too large to derive", Json{{"iterations", 3000000000.0}}},
        {"not a record", Json::array({600000})},
    };
    for (const auto& [name, meta] : cases) {
        // 249999 falls back to 250000, the smallest count honoured below, so 250000 acts as the
        // lower bound.
        EXPECT_EQ(authIterations(meta), 250000) << name;
    }
    const std::pair<Json, int> honoured[] = {
        {Json{{"iterations", 250000}}, 250000},     {Json{{"iterations", 600000}}, 600000},
        {Json{{"iterations", 1000000}}, 1000000},   {Json{{"iterations", "600000"}}, 600000},
        {Json{{"iterations", " 700000 "}}, 700000}, {Json{{"iterations", 600000.0}}, 600000},
        {Json{{"iterations", "6e5"}}, 600000},
    };
    for (const auto& [meta, expected] : honoured) {
        EXPECT_EQ(authIterations(meta), expected) << meta.dump();
    }
}

TEST(RecoverySecret, PhraseHasEightGroupsOfFourHexDigits) {
    const std::regex shape("^[0-9a-f]{4}(-[0-9a-f]{4}){7}$");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string phrase = generateRecoveryPhrase().value();
        // 39 is eight groups of four digits plus seven hyphens.
        EXPECT_EQ(phrase.size(), 39u);
        EXPECT_TRUE(std::regex_match(phrase, shape)) << phrase;
        seen.insert(phrase);
    }
    // All 200 draws must differ, a coarse check that phrases come from fresh randomness.
    EXPECT_EQ(seen.size(), 200u);
}

// Case folding follows Unicode and not only ASCII, and the zero-width case shows not every
// invisible character counts as white space.
TEST(RecoverySecret, NormalisesUnicodeWhiteSpaceAndCase) {
    const std::pair<std::string, std::string> cases[] = {
        {"  Mein\tErstes   HAUSTIER  ", "mein erstes haustier"},
        {"\xc2\xa0"
         "ABCD-1234\xc2\xa0\xc2\xa0"
         "EF\xc2\xa0",
         "abcd-1234 ef"},
        {"Zeile\r\neins\n", "zeile eins"},
        {"\xe3\x80\x80"
         "Tokio\xe2\x80\xa8Stadt\xe2\x80\xaf",
         "tokio stadt"},
        {"\xef\xbb\xbf"
         "Bom",
         "bom"},
        {"ÄÖÜ STRASSE \xe1\xba\x9e", "äöü strasse ß"},
        {"İSTANBUL", "i\xcc\x87stanbul"},
        {"ΟΔΟΣ ΣΑ ΑΣ.Β", "οδος σα ασ.β"},
        {"\xf0\x90\x90\x80", "\xf0\x90\x90\xa8"},
        {"zero\xe2\x80\x8bwidth", "zero\xe2\x80\x8bwidth"},
        {"a-b_c", "a-b_c"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(normalizeRecoverySecret(std::optional<std::string_view>(input)), expected) << input;
    }
    // No value, and a JSON null, both give the empty string; a JSON string is normalised like
    // text.
    EXPECT_EQ(normalizeRecoverySecret(std::nullopt), "");
    EXPECT_EQ(normalizeRecoverySecret(Json()), "");
    EXPECT_EQ(normalizeRecoverySecret(Json(" A\tB ")), "a b");

    // A generated phrase typed in capitals, with spaces before it and a line break after,
    // normalises back to the phrase itself, so generated phrases are already in normal form.
    std::string phrase = generateRecoveryPhrase().value();
    std::string typed = "  ";
    for (char c : phrase) {
        typed.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    typed += "\n";
    EXPECT_EQ(normalizeRecoverySecret(std::optional<std::string_view>(typed)), phrase);
}

TEST(RecoverySecret, JoinsNormalisedAnswers) {
    // Each answer is normalised and the results are joined with "||"; an empty answer keeps its
    // place as an empty field, one answer has no separator, and no answers give "".
    EXPECT_EQ(normalizeQuestionAnswers({" Bello ", "", "Hamburg\tNord"}), "bello||hamburg nord");
    EXPECT_EQ(normalizeQuestionAnswers({"A"}), "a");
    EXPECT_EQ(normalizeQuestionAnswers({}), "");
}

TEST(Envelope, FingerprintsTheDataKey) {
    // The fingerprint of fixed key bytes is fixed Base64 text, and an empty key gives the empty
    // string.
    EXPECT_EQ(dataKeyFingerprint(SecretBytes(32)), "Zmu0jkblmKtqv7KUmh+CQNlCGYRy4nSdiJwPSE9bRPU=");
    SecretBytes counting(32);
    for (unsigned char i = 0; i < 32; ++i) {
        counting.data()[i] = i;
    }
    EXPECT_EQ(dataKeyFingerprint(counting), "Yw3NKWbEM2aRElRIu7JbT/QSpJxzLbLIq8G4WBvXEN0=");
    EXPECT_EQ(dataKeyFingerprint(SecretBytes()), "");
    // importAesKey refuses 31 bytes and accepts 32.
    EXPECT_FALSE(importAesKey(SecretBytes(31)));
    EXPECT_TRUE(importAesKey(SecretBytes(32)));
}

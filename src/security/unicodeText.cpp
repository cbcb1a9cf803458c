/*
 * Converts between UTF-8 and code points, counts UTF-16 units, trims Unicode white space and
 * lower-cases text without a locale. utf16Length and trimUnicodeWhiteSpace both start by decoding,
 * and trimming encodes the kept code points again. Lower-casing works on code points. It handles
 * two exceptions first and otherwise looks each code point up in a sorted range table by binary
 * search. Every table must be sorted by its first code point, with no ranges overlapping, because
 * the search only checks the one range just before the found position.
 */
#include "security/unicodeText.h"

#include "security/unicodeCaseTables.h"

#include <algorithm>

namespace taktwerk {

namespace {

// Emitted for each malformed byte while decoding, and for surrogates or values above U+10FFFF
// while encoding.
constexpr char32_t REPLACEMENT = 0xFFFD;
constexpr char32_t CAPITAL_SIGMA = 0x03A3;
constexpr char32_t SMALL_FINAL_SIGMA = 0x03C2;
constexpr char32_t CAPITAL_I_WITH_DOT = 0x0130;

// upper_bound finds the first range that starts after the code point, so only the range before it
// can contain it. For the ranges 0x41–0x5A and 0x61–0x7A, the value 0x60 finds the second range;
// the one before it ends at 0x5A, so the result is false. A value below the first range makes
// found equal ranges, which also gives false.
bool inRanges(char32_t codePoint, const unicodeTables::CodeRange* ranges, std::size_t count) {
    const auto* end = ranges + count;
    const auto* found = std::upper_bound(
        ranges, end, codePoint, [](char32_t value, const auto& range) { return value < range.first; });
    return found != ranges && codePoint <= (found - 1)->last;
}

bool isCased(char32_t c) {
    return inRanges(c, unicodeTables::CASED_RANGES, unicodeTables::CASED_RANGE_COUNT);
}

bool isCaseIgnorable(char32_t c) {
    return inRanges(c, unicodeTables::CASE_IGNORABLE_RANGES, unicodeTables::CASE_IGNORABLE_RANGE_COUNT);
}

// A code point in [first, last] whose distance from first is a multiple of stride moves by delta;
// every other code point maps to itself. With first 0x100, stride 2 and delta 1, 0x102 becomes
// 0x103 while 0x101 stays. stride divides here, so it must not be zero.
char32_t simpleLower(char32_t codePoint) {
    using unicodeTables::LOWER_RANGES;
    const auto* end = LOWER_RANGES + unicodeTables::LOWER_RANGE_COUNT;
    const auto* found = std::upper_bound(
        LOWER_RANGES, end, codePoint, [](char32_t value, const auto& range) { return value < range.first; });
    if (found == LOWER_RANGES) {
        return codePoint;
    }
    const auto& range = *(found - 1);
    if (codePoint > range.last || (codePoint - range.first) % range.stride != 0) {
        return codePoint;
    }
    // delta is signed, so the sum is formed in int32 to allow mappings downward.
    return static_cast<char32_t>(static_cast<std::int32_t>(codePoint) + range.delta);
}

// Final_Sigma of the Unicode special casing: a cased letter before the sigma and
// none after it, each looked for across case-ignorable characters.
bool isFinalSigma(std::u32string_view text, std::size_t index) {
    bool casedBefore = false;
    // Walks backward from the character before the sigma; the i-- > 0 form stops after index 0
    // without wrapping the unsigned counter.
    for (std::size_t i = index; i-- > 0;) {
        if (!isCaseIgnorable(text[i])) {
            casedBefore = isCased(text[i]);
            break;
        }
    }
    // Only ignorable characters before the sigma, or none at all, means it is not final.
    if (!casedBefore) {
        return false;
    }
    for (std::size_t i = index + 1; i < text.size(); ++i) {
        if (!isCaseIgnorable(text[i])) {
            return !isCased(text[i]);
        }
    }
    // Reaching the end past only ignorable characters counts as no cased letter after.
    return true;
}

} // namespace

// Decodes greedily. On any error it writes one U+FFFD and advances a single byte, so the bytes
// after a bad lead are examined again on their own.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string result;
    // Each code point takes at least one byte, so the byte count bounds the result length.
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        // Continuation bytes get length 0, and so do the leads 0xC0, 0xC1 and 0xF5 and above. 0xC0
        // and 0xC1 could only start overlong two-byte forms, and 0xF5 and above would start values
        // above U+10FFFF.
        int length = byte < 0x80                    ? 1
                     : byte >= 0xC2 && byte <= 0xDF ? 2
                     : byte >= 0xE0 && byte <= 0xEF ? 3
                     : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                    : 0;
        // A sequence cut off by the end of the text becomes replacements, one per byte.
        if (length == 0 || i + length > text.size()) {
            result.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: 0x7F >> length is 0x1F for two bytes, 0x0F for
        // three and 0x07 for four.
        char32_t codePoint = length == 1 ? byte : byte & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are invalid too.
        if (valid && ((length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000) ||
                      (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)) {
            // Two-byte sequences need no overlong test because the length table already refused
            // 0xC0 and 0xC1.
            valid = false;
        }
        if (!valid) {
            result.push_back(REPLACEMENT);
            // Only the lead is consumed. For the bytes E2 41, 41 is not a continuation, so the
            // result is U+FFFD followed by U+0041, and the letter is kept.
            ++i;
            continue;
        }
        result.push_back(codePoint);
        i += static_cast<std::size_t>(length);
    }
    return result;
}

// Each code point becomes one to four bytes depending on its size; an invalid value is written as
// U+FFFD, which takes three bytes.
std::string encodeUtf8(std::u32string_view codePoints) {
    std::string result;
    result.reserve(codePoints.size());
    for (char32_t c : codePoints) {
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            c = REPLACEMENT;
        }
        if (c < 0x80) {
            result.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (c >> 6)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            result.push_back(static_cast<char>(0xE0 | (c >> 12)));
            result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Only 0x10000 to 0x10FFFF reach this branch, so c >> 18 is at most 4 and the lead
            // byte stays within F0 to F4.
            result.push_back(static_cast<char>(0xF0 | (c >> 18)));
            result.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return result;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t length = 0;
    // The count is taken after decoding, so each malformed byte counts as one unit, that of its
    // U+FFFD.
    for (char32_t c : decodeUtf8(text)) {
        length += c > 0xFFFF ? 2 : 1;
    }
    return length;
}

bool isUnicodeWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0xFEFF;
}

// Handles two cases the range table cannot. U+0130 expands to two code points. A capital sigma
// depends on its neighbours, so isFinalSigma reads the original text rather than the result.
std::u32string toUnicodeLowerCase(std::u32string_view text) {
    std::u32string result;
    // Reserving is only a hint; each U+0130 makes the result one code point longer.
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == CAPITAL_I_WITH_DOT) {
            result += U"i\u0307";
        } else if (c == CAPITAL_SIGMA && isFinalSigma(text, i)) {
            result.push_back(SMALL_FINAL_SIGMA);
        } else {
            result.push_back(simpleLower(c));
        }
    }
    return result;
}

// Trims on code points so that multi-byte spaces such as U+3000 are recognised. Malformed bytes in
// the kept middle come back as U+FFFD, so the output can differ from the input beyond the trimmed
// ends.
std::string trimUnicodeWhiteSpace(std::string_view text) {
    std::u32string codePoints = decodeUtf8(text);
    std::size_t first = 0;
    std::size_t last = codePoints.size();
    while (first < last && isUnicodeWhiteSpace(codePoints[first])) {
        ++first;
    }
    // The last > first guard makes a text of only white space yield an empty string.
    while (last > first && isUnicodeWhiteSpace(codePoints[last - 1])) {
        --last;
    }
    return encodeUtf8(std::u32string_view(codePoints).substr(first, last - first));
}

} // namespace taktwerk

// Tables of the Unicode character database used for locale-independent
// lower-casing (generated into unicodeCaseTables.cpp by generateUnicodeCaseTables.js).
#pragma once

#include <cstddef>
#include <cstdint>

namespace taktwerk::unicodeTables {

// Code points first, first + stride, ... up to last map to themselves plus delta.
struct LowerRange {
    char32_t first;
    char32_t last;
    std::int32_t delta;
    std::uint8_t stride;
};

// An inclusive range of code points.
struct CodeRange {
    char32_t first;
    char32_t last;
};

// Sorted by first code point, not overlapping.
extern const LowerRange LOWER_RANGES[];
extern const std::size_t LOWER_RANGE_COUNT;
extern const CodeRange CASED_RANGES[];
extern const std::size_t CASED_RANGE_COUNT;
extern const CodeRange CASE_IGNORABLE_RANGES[];
extern const std::size_t CASE_IGNORABLE_RANGE_COUNT;

} // namespace taktwerk::unicodeTables

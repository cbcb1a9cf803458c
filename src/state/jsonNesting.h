// A check on JSON text from outside (requests of the page, imported files) that
// runs before the text is parsed: the JSON library builds, copies and frees trees
// recursively, so a few kilobytes of "[[[[..." would exhaust the stack. The check
// walks the text once, without building anything.
#pragma once

#include <cstddef>
#include <string_view>

namespace taktwerk {

// Whether arrays and objects in `text` nest deeper than `maxDepth` levels
// ("[]" is one level, "[{}]" two). Brackets inside strings do not count; text that
// is no JSON at all is judged by its brackets alone (the parser refuses it later).
bool nestsDeeperThan(std::string_view text, std::size_t maxDepth);

} // namespace taktwerk

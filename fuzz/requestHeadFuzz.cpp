// Fuzzes the reader of HTTP request heads in browser mode: any bytes must be read
// or refused without crash or undefined behaviour, and a head that is read must
// hold the limits and lie within the bytes it was read from.
#include "server/requestHead.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto parsed = taktwerk::parseRequestHead(input);
    if (const auto* head = std::get_if<taktwerk::ParsedHead>(&parsed)) {
        require(head->length <= input.size());
        require(head->length <= taktwerk::MAX_HEAD_BYTES + 8);
        require(input.substr(0, head->length).ends_with("\r\n\r\n"));
        require(head->head.fields.size() <= taktwerk::MAX_HEADER_FIELDS);
        require(!head->head.path.empty() && head->head.path.front() == '/');
        require(!(head->head.chunked && head->head.contentLength));
        (void)head->head.field("Host");
        (void)head->head.queryParameter("token");
    }
    return 0;
}

// Fuzzes the reading of the page's requests (api/action, and api/file with its
// request and the file's bytes): any input must be read or refused without crash,
// undefined behaviour or unbounded recursion, and what is read must be well-formed.
#include "app/actionRequest.h"
#include "app/fileText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void requireReadable(const taktwerk::Result<taktwerk::ActionRequest>& request) {
    if (!request) {
        require(!request.error().empty());
        return;
    }
    require(!request->action.empty());
    require(request->args.is_object());
    (void)taktwerk::printableName(request->action);
    (void)request->textValue();
}

// Valid UTF-8: what the file text must always be.
bool isValidUtf8(std::string_view text) {
    return taktwerk::fileTextFromBytes(std::string(text)) == text &&
           !(text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    requireReadable(taktwerk::parseActionRequest(input));

    // The same input split into a file request and the file's bytes at its first NUL.
    std::size_t split = input.find('\0');
    if (split != std::string_view::npos) {
        auto request =
            taktwerk::parseFileActionRequest(input.substr(0, split), std::string(input.substr(split + 1)));
        requireReadable(request);
        if (request) {
            const std::string& text = request->file["text"].get_ref<const std::string&>();
            require(isValidUtf8(text));
        }
    }
    return 0;
}

/*
 * Checks a published start address in three steps, each stopping at the first failure: the file is
 * read with a size cap, its whole text must match the address form, and a live request must trade
 * the token for a session cookie. PublishedAddress writes the file when it is built and, when it
 * is destroyed, removes the file only while it still holds its own address.
 */
#include "server/runningInstance.h"

#include "security/platform/privateFile.h"
#include "server/accessGuard.h"

#include <charconv>
#include <fstream>
#include <httplib.h>
#include <regex>
#include <system_error>

namespace taktwerk {

namespace {

constexpr std::size_t MAX_FILE_BYTES = 512;

struct StartAddress {
    int port;
    std::string token;
};

std::optional<std::string> readSmallFile(const std::filesystem::path& file) {
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        return std::nullopt;
    }
    // Asks for one byte past the cap: a 512-byte file gives gcount 512 and is kept, while a
    // 600-byte file gives 513 and is refused.
    std::string text(MAX_FILE_BYTES + 1, '\0');
    input.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(input.gcount()));
    if (text.size() > MAX_FILE_BYTES) {
        return std::nullopt;
    }
    return text;
}

std::optional<StartAddress> parseStartAddress(const std::string& text) {
    // regex_match needs the whole text to match, so a trailing newline or space means the file
    // holds no start address.
    static const std::regex FORM("http://127\\.0\\.0\\.1:([0-9]{1,5})/\\?token=([0-9a-f]{64})");
    std::smatch match;
    if (!std::regex_match(text, match, FORM)) {
        return std::nullopt;
    }
    StartAddress address{0, match[2].str()};
    std::string port = match[1].str();
    // At most five digits fit easily in an int, so from_chars cannot overflow; 0 and 70000 both
    // parse but fail the range check below.
    std::from_chars(port.data(), port.data() + port.size(), address.port);
    if (address.port < 1 || address.port > 65535) {
        return std::nullopt;
    }
    return address;
}

// Asks the server at the address to trade its token, as a browser opening the
// address would; only this program's server with this token answers with its
// session cookie.
bool acceptsToken(const StartAddress& address) {
    httplib::Client client("127.0.0.1", address.port);
    client.set_connection_timeout(1);
    client.set_read_timeout(3);
    auto answer = client.Get("/?token=" + address.token);
    return answer && answer->status == 303 &&
           answer->get_header_value("Set-Cookie").starts_with(std::string(SESSION_COOKIE) + "=");
}

} // namespace

std::optional<std::string> runningInstanceAddress(const std::filesystem::path& file) {
    std::optional<std::string> text = readSmallFile(file);
    if (!text) {
        return std::nullopt;
    }
    std::optional<StartAddress> address = parseStartAddress(*text);
    if (!address || !acceptsToken(*address)) {
        return std::nullopt;
    }
    return text;
}

PublishedAddress::PublishedAddress(std::filesystem::path file, std::string address)
    : m_file(std::move(file)), m_address(std::move(address)) {
    // A file left behind is removed first: the new one is created with owner-only
    // access, whatever the old one had.
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
    if (platform::createPrivateFileIfMissing(m_file)) {
        return;
    }
    std::ofstream output(m_file, std::ios::binary | std::ios::trunc);
    output << m_address;
    output.close();
    m_published = static_cast<bool>(output);
}

PublishedAddress::~PublishedAddress() {
    // Comparing the contents leaves alone a file that another server has since filled with its own
    // address.
    if (m_published && readSmallFile(m_file) == m_address) {
        std::error_code ignored;
        std::filesystem::remove(m_file, ignored);
    }
}

} // namespace taktwerk

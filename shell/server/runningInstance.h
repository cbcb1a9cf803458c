// One browser-mode server per user: a running server publishes its start address in
// a small file of the user's data folder, readable by this user only, and a later
// start opens that address instead of starting a second server. The address
// carries the access token, so the file is the one place it is written to; it is
// removed at an orderly stop. A file left behind by a server that is gone (a crash,
// a killed process) is recognised because nothing there accepts its token, and is
// replaced by the next server.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace taktwerk {

inline constexpr const char* RUNNING_INSTANCE_FILE_NAME = "runningServer.txt";

// The start address in `file` when this program's server answers there: a server on
// 127.0.0.1 at the address's port that trades the address's token for its session
// cookie. Nothing for a missing or unreadable file, a text that is no start
// address, or a server that is gone.
std::optional<std::string> runningInstanceAddress(const std::filesystem::path& file);

// Publishes a running server's start address for as long as the object lives.
class PublishedAddress {
  public:
    // Replaces `file` by one that only this user can read, holding `address`.
    PublishedAddress(std::filesystem::path file, std::string address);
    // Removes the file, unless it holds another server's address by now.
    ~PublishedAddress();
    PublishedAddress(const PublishedAddress&) = delete;
    PublishedAddress& operator=(const PublishedAddress&) = delete;

    // False when the file could not be written (a later start then starts a
    // server of its own).
    bool published() const { return m_published; }

  private:
    std::filesystem::path m_file;
    std::string m_address;
    bool m_published = false;
};

} // namespace taktwerk

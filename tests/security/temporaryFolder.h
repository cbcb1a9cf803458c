// A fresh folder below the system's temporary folder, removed with its contents
// when the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace taktwerk::testing {

class TemporaryFolder {
  public:
    // A random name that no other folder has: create_directory only reports a new
    // folder when it made it, so a taken name is simply drawn again.
    TemporaryFolder() {
        std::random_device source;
        std::filesystem::path base = std::filesystem::temp_directory_path();
        do {
            m_path = base / ("taktwerk-test-" + std::to_string(source()) + std::to_string(source()));
        } while (!std::filesystem::create_directory(m_path));
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
}

} // namespace taktwerk::testing

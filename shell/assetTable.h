// The front end embedded into the executable: the page, its style sheet and
// scripts, looked up by their path from the application root ("/index.html").
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace taktwerk {

struct EmbeddedAsset {
    std::string_view path;    // "/index.html"
    std::string_view content; // the file's bytes
};

// Every embedded file; generated at build time.
const std::vector<EmbeddedAsset>& embeddedAssets();

// The third-party licence list ("/third-party-licenses.json" and its summary),
// generated at build time from the libraries the program loads and therefore linked
// only into the finished program; elsewhere the list is empty.
const std::vector<EmbeddedAsset>& licenseAssets();

struct AssetResponse {
    std::string_view content;
    std::string_view contentType; // with charset where the type is text
    bool isPage;                  // HTML documents carry the content-security policy
};

// The asset stored under exactly this path, or nothing (answered as not found).
std::optional<AssetResponse> findAsset(std::string_view path);

// The bytes of the asset under this path, for the core (the licence list it reads).
std::optional<std::string_view> embeddedResource(std::string_view path);

} // namespace taktwerk

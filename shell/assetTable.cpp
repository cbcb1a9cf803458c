/*
 * Maps a request path to embedded bytes and a content type: findAsset searches the generated asset
 * table first and the licence table second, and the first exact match wins. contentTypeFor derives
 * the type from the path's suffix, and embeddedResource is findAsset with only the bytes kept.
 */
#include "assetTable.h"

namespace taktwerk {

namespace {

std::string_view contentTypeFor(std::string_view path) {
    // The suffix match is case-sensitive, so "/Index.HTML" falls through to
    // application/octet-stream.
    auto endsWith = [&](std::string_view suffix) {
        return path.size() >= suffix.size() && path.substr(path.size() - suffix.size()) == suffix;
    };
    if (endsWith(".html")) {
        return "text/html; charset=utf-8";
    }
    if (endsWith(".css")) {
        return "text/css; charset=utf-8";
    }
    if (endsWith(".js")) {
        return "text/javascript; charset=utf-8";
    }
    if (endsWith(".json")) {
        return "application/json; charset=utf-8";
    }
    if (endsWith(".txt")) {
        return "text/plain; charset=utf-8";
    }
    if (endsWith(".png")) {
        return "image/png";
    }
    return "application/octet-stream";
}

} // namespace

// Replaced by the generated table in the finished program (a strong definition wins).
__attribute__((weak)) const std::vector<EmbeddedAsset>& licenseAssets() {
    static const std::vector<EmbeddedAsset> none;
    return none;
}

std::optional<AssetResponse> findAsset(std::string_view path) {
    for (const auto* table : {&embeddedAssets(), &licenseAssets()}) {
        for (const EmbeddedAsset& asset : *table) {
            if (asset.path == path) {
                std::string_view type = contentTypeFor(path);
                // Only paths ending in ".html" get a type that starts with text/html, so only they
                // are marked as pages.
                return AssetResponse{asset.content, type, type.starts_with("text/html")};
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> embeddedResource(std::string_view path) {
    auto asset = findAsset(path);
    return asset ? std::optional<std::string_view>(asset->content) : std::nullopt;
}

} // namespace taktwerk

#pragma once
// Addresses of pictures the server names. Every picture is fetched over https: plain http is upgraded and
// relative paths are joined to the server origin.

#include <QString>

#include <optional>

// `path`: an absolute address, a protocol-relative "//host/..." address, an inline "data:image/..." address or
// a path on the server. `baseUrl`: the server address the caller knows (may end in "/api", "/api/v1" or
// "/api/v1/pos"); empty means the default platform server of the build. None for an empty or blank path.
std::optional<QString> resolveImageUrl(const QString& path, const QString& baseUrl = QString());

#pragma once
// Addresses of pictures the server names. Pictures are fetched over https: plain http is upgraded and relative
// paths are joined to the server origin. The one exception is the configured server itself when the user chose a
// plain http address for it: its own pictures keep http, as that server speaks no TLS.

#include <QString>

#include <optional>

// `path`: an absolute address, a protocol-relative "//host/..." address, an inline "data:image/..." address or
// a path on the server. `baseUrl`: the server address the caller knows (may end in "/api", "/api/v1" or
// "/api/v1/pos"); empty means the default platform server of the build. None for an empty or blank path.
std::optional<QString> resolveImageUrl(const QString& path, const QString& baseUrl = QString());

// True when `address` is a plain "http://" address on the same host and port as the plain-http server `baseUrl`.
bool isOnPlainHttpServer(const QString& address, const QString& baseUrl);

// A chat attachment's picture: a full "http://" or "https://" address is used as the message gives it; anything
// else as resolveImageUrl.
std::optional<QString> resolveAttachmentImageUrl(const QString& path, const QString& baseUrl);

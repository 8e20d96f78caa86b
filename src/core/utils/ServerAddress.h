#pragma once
#include <QString>

// The server address as the client keeps it: trimmed, without trailing "/" and without one trailing
// "/api/v1/pos", "/api/v1" or "/api" (the first of them that matches, compared without regard to case), so an
// address whose own path ends in "/api" keeps it.
QString normalizeServerAddress(const QString& address);
// The stored address as read back: trimmed and without trailing "/". Its "/api" suffix was already taken once when
// it was saved; taking another here would send requests to a different server path than the one saved.
QString tidyServerAddress(const QString& address);
// Removes trailing "/", then one "/api/v1/pos", then one "/api/v1", then one "/api" (picture addresses).
QString stripApiSuffixes(QString address);

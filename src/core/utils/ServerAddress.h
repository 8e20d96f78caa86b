#pragma once
#include <QString>

// The server address as the client keeps it: trimmed, without trailing "/" and without one trailing
// "/api/v1/pos", then one "/api/v1", then one "/api" (each compared without regard to case).
QString normalizeServerAddress(const QString& address);
// Only the suffix removal of the rule above (no trimming).
QString stripApiSuffixes(QString address);

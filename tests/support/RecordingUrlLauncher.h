#pragma once
#include "core/services/UrlLauncher.h"

#include <QList>
#include <QUrl>

// Records the addresses the client hands to the system instead of opening them, and installs itself as the
// launcher of the run for its lifetime.
class RecordingUrlLauncher : public UrlLauncher {
public:
    RecordingUrlLauncher() { UrlLauncher::setCurrent(this); }
    ~RecordingUrlLauncher() override { UrlLauncher::setCurrent(nullptr); }

    QList<QUrl> opened;
    // Whether the system "took" the address.
    bool opens = true;

protected:
    bool launch(const QUrl& url) override
    {
        opened.append(url);
        return opens;
    }
};

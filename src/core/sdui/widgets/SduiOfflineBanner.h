#pragma once
// The banner above a page shown from the schema cache: "Offline — showing the last loaded version" with the
// copy's age, a Retry button and a close button.

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class SduiOfflineBanner : public QWidget {
    Q_OBJECT
public:
    static const QString message;

    SduiOfflineBanner(std::optional<QDateTime> cachedAt, std::function<void()> onDismiss, std::function<void()> onRetry,
                      QWidget* parent = nullptr);

    // " · just now", " · 5m ago", " · 1h ago", " · 2d ago" from the whole minutes between `cachedAt` and
    // `now`; empty without a time.
    static QString ageText(const std::optional<QDateTime>& cachedAt, const QDateTime& now);
};

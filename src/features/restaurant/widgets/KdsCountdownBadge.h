#pragma once
#include "core/widgets/PlainLabel.h"

#include <QDateTime>

#include <functional>
#include <memory>

class Ticker;

// How long until a kitchen ticket is due, or how long it is overdue, read again every second.
class KdsCountdownBadge : public PlainLabel {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    KdsCountdownBadge(QDateTime target, Clock now, QWidget* parent = nullptr);
    ~KdsCountdownBadge() override;

    // "🎯 Due in 45s" while the target is ahead (or now), "⚠️ Overdue by 2m 5s" once it has passed.
    static QString text(const QDateTime& target, const QDateTime& now);
    static bool isOverdue(const QDateTime& target, const QDateTime& now);
    // Whole seconds as "45s", or from a minute on as "1m 1s".
    static QString duration(qint64 seconds);

    void refresh();

private:
    QDateTime target_;
    Clock now_;
    std::unique_ptr<Ticker> ticker_;
};

/*
 * Shows a label that counts down to target_ and then counts up past it, with a Ticker calling
 * refresh() every second.
 */
#include "features/restaurant/widgets/KdsCountdownBadge.h"

#include "core/utils/Ticker.h"

KdsCountdownBadge::KdsCountdownBadge(QDateTime target, Clock now, QWidget* parent)
    : PlainLabel(parent), target_(std::move(target)), now_(std::move(now)), ticker_(Ticker::create())
{
    // An empty clock is replaced before the first refresh(), because calling an empty
    // std::function throws.
    if (!now_)
        now_ = [] { return QDateTime::currentDateTimeUtc(); };
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(13);
    setFont(f);
    connect(ticker_.get(), &Ticker::tick, this, &KdsCountdownBadge::refresh);
    ticker_->start(1000);
    refresh();
}

// Defined here because the header only forward-declares Ticker, and unique_ptr needs the full type
// to delete it.
KdsCountdownBadge::~KdsCountdownBadge() = default;

QString KdsCountdownBadge::duration(qint64 seconds)
{
    // 59 gives "59s" and 125 gives "2m 5s". Minutes do not roll over into hours: 3600 gives "60m
    // 0s".
    if (seconds < 60)
        return QString::number(seconds) + u's';
    return QString::number(seconds / 60) + QStringLiteral("m ") + QString::number(seconds % 60) + u's';
}

bool KdsCountdownBadge::isOverdue(const QDateTime& target, const QDateTime& now)
{
    return now.msecsTo(target) < 0;
}

QString KdsCountdownBadge::text(const QDateTime& target, const QDateTime& now)
{
    const qint64 ms = now.msecsTo(target);
    // Division drops the fraction, so 999 ms left reads "Due in 0s" and 1 ms late reads "Overdue
    // by 0s".
    if (ms >= 0)
        return QStringLiteral("\U0001F3AF Due in ") + duration(ms / 1000);
    return QStringLiteral("\u26A0\uFE0F Overdue by ") + duration(-ms / 1000);
}

void KdsCountdownBadge::refresh()
{
    // The clock is read once, so text and colour cannot disagree.
    const QDateTime now = now_();
    const bool overdue = isOverdue(target_, now);
    setText(text(target_, now));
    setProperty("overdue", overdue);
    setStyleSheet(QStringLiteral("color: %1;").arg(overdue ? QStringLiteral("#E53935") : QStringLiteral("#1E88E5")));
}

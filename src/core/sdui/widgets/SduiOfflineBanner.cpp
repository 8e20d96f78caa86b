/*
 * Builds a one-row notice with an icon, a message with the age of the cached copy, and two
 * buttons. The age is worked out once, during construction, and doesn't advance while the banner
 * stays up. The buttons only call the given callbacks; the banner neither reloads nor hides
 * itself.
 */
#include "core/sdui/widgets/SduiOfflineBanner.h"

#include "l10n/AppLocalizations.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr char16_t kCloudOff = 0xe2c1;
constexpr char16_t kClose = 0xe5cd;
} // namespace

const QString SduiOfflineBanner::message = QStringLiteral("Offline — showing the last loaded version");

QString SduiOfflineBanner::ageText(const std::optional<QDateTime>& cachedAt, const QDateTime& now)
{
    // With no usable time the message stands without an age.
    if (!cachedAt || !cachedAt->isValid())
        return {};
    // Whole minutes, cut off: 119 seconds count as 1. A time slightly ahead of the clock gives 0
    // or less and reads "just now".
    const qint64 minutes = cachedAt->secsTo(now) / 60;
    if (minutes < 1)
        return QStringLiteral(" · just now");
    if (minutes < 60)
        return QStringLiteral(" · %1m ago").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QStringLiteral(" · %1h ago").arg(hours);
    // Days are cut off as well: 49 hours show as 2d.
    return QStringLiteral(" · %1d ago").arg(hours / 24);
}

SduiOfflineBanner::SduiOfflineBanner(std::optional<QDateTime> cachedAt, std::function<void()> onDismiss,
                                     std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sduiOfflineBanner"));
    // A QWidget subclass doesn't paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    const ColorScheme& scheme = currentTheme().colorScheme();
    // Selecting by object name keeps the background off the child widgets.
    setStyleSheet(QStringLiteral("#sduiOfflineBanner { background-color: %1; }"
                                 "#sduiOfflineBanner QLabel { color: %2; font-size: 13px; }")
                      .arg(scheme.secondaryContainer.name(), scheme.onSecondaryContainer.name()));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 8, 6);
    row->setSpacing(10);
    auto* icon = new PlainLabel(this);
    icon->setPixmap(MaterialIcon::pixmap(kCloudOff, scheme.onSecondaryContainer, 20));
    row->addWidget(icon);
    auto* text = new PlainLabel(message + ageText(cachedAt, QDateTime::currentDateTime()), this);
    text->setObjectName(QStringLiteral("sduiOfflineBannerText"));
    text->setWordWrap(true);
    row->addWidget(text, 1);

    auto* retry = new QPushButton(AppLocalizations::current().text(QStringLiteral("Retry")), this);
    retry->setObjectName(QStringLiteral("sduiOfflineBannerRetry"));
    retry->setProperty("variant", QStringLiteral("text"));
    retry->setCursor(Qt::PointingHandCursor);
    // An empty callback is allowed; calling an empty std::function would throw.
    connect(retry, &QPushButton::clicked, this, [onRetry] {
        if (onRetry)
            onRetry();
    });
    row->addWidget(retry);

    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("sduiOfflineBannerDismiss"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Dismiss"));
    close->setIcon(MaterialIcon::icon(kClose, scheme.onSecondaryContainer, 18));
    close->setCursor(Qt::PointingHandCursor);
    // The callback has to remove the banner, since nothing here closes it.
    connect(close, &QToolButton::clicked, this, [onDismiss] {
        if (onDismiss)
            onDismiss();
    });
    row->addWidget(close);
}

/*
 * Lays out a symbol, a message and a retry button in a column, centred between two stretches. A
 * press runs the caller's callback first and then emits the signal, so owners can use either one
 * or both. The callback may be empty, in which case only the signal is sent.
 */
#include "core/widgets/ErrorView.h"

#include "l10n/AppLocalizations.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QPointer>

namespace {
constexpr char16_t kErrorOutline = 0xe001;
}

ErrorView::ErrorView(const QString& message, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent), onRetry_(std::move(onRetry))
{
    setObjectName(QStringLiteral("errorView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);

    auto* icon = new PlainLabel(this);
    icon->setObjectName(QStringLiteral("errorViewIcon"));
    icon->setPixmap(MaterialIcon::pixmap(kErrorOutline, iconColor(), 40));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);

    message_ = new PlainLabel(message, this);
    message_->setObjectName(QStringLiteral("errorViewMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    // Lets the user select the error text with the mouse and copy it.
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(message_);

    auto* retry = new QPushButton(AppLocalizations::current().text(QStringLiteral("Retry")), this);
    retry->setObjectName(QStringLiteral("errorViewRetry"));
    retry->setProperty("variant", QStringLiteral("outlined"));
    retry->setCursor(Qt::PointingHandCursor);
    connect(retry, &QPushButton::clicked, this, [this] {
        // The reload may replace this view; keep the action alive while it runs.
        const std::function<void()> action = onRetry_;
        // Turns null if the callback deletes this view during the call. The signal is then
        // skipped, since emitting it would use a destroyed object. A view merely scheduled with
        // deleteLater still exists here and does emit.
        QPointer<ErrorView> self(this);
        if (action)
            action();
        if (self)
            Q_EMIT retryRequested();
    });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(retry);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
}

void ErrorView::setMessage(const QString& message) { message_->setText(message); }

QString ErrorView::message() const { return message_->text(); }

/*
 * Lays out the question and turns the button pressed into a bool. ask() gives showAdaptiveSheet a
 * builder that creates the dialog inside the frame it is handed, then suspends. Both buttons
 * answer through AdaptiveSheetHost::close, "Cancel" with false and the action with true, and ask()
 * reads that value back when it resumes. The constructor opens nothing by itself, so a caller who
 * wants an answer goes through ask().
 */
#include "core/widgets/ConfirmDialog.h"

#include "core/config/AppTheme.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/showAdaptiveSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kDialogMaxWidth = 420;
}

ConfirmDialog::ConfirmDialog(const QString& title, const QString& text, const QString& confirmLabel,
                             bool destructive, QWidget* parent, std::optional<QColor> filled,
                             const QString& cancelLabel)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("confirmDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    auto* heading = new PlainLabel(title, this);
    heading->setObjectName(QStringLiteral("confirmDialogTitle"));
    heading->setProperty("role", QStringLiteral("heading"));
    heading->setWordWrap(true);
    QFont font = heading->font();
    font.setPixelSize(18);
    font.setBold(true);
    heading->setFont(font);
    column->addWidget(heading);
    auto* body = new PlainLabel(text, this);
    body->setObjectName(QStringLiteral("confirmDialogText"));
    body->setWordWrap(true);
    column->addWidget(body);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(cancelLabel, this);
    cancel->setObjectName(QStringLiteral("confirmDialogCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this, false); });
    auto* confirm = new QPushButton(confirmLabel, this);
    confirm->setObjectName(QStringLiteral("confirmDialogConfirm"));
    confirm->setProperty("variant", QStringLiteral("text"));
    // A fill takes precedence over `destructive` for the colours: with both given, the button has
    // the fill and the failure colour is not used. `destructive` still decides below whether Enter
    // triggers the button.
    if (filled) {
        // An invalid QVariant removes the dynamic property, so style rules keyed on the "text"
        // variant no longer match the filled button.
        confirm->setProperty("variant", QVariant());
        confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                                              " padding: 8px 16px; font-weight: 600; }")
                                   .arg(filled->name(), AppTheme::readableOn(*filled).name()));
    } else if (destructive)
        confirm->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(snackColors::failure().name()));
    // Enter takes the action when it can be taken back; before one that cannot, it does nothing.
    confirm->setDefault(!destructive);
    connect(confirm, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this, true); });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
}

QCoro::Task<bool> ConfirmDialog::ask(QWidget* context, QString title, QString text, QString confirmLabel,
                                     bool destructive, std::optional<QColor> filled,
                                     std::optional<QString> cancelLabel)
{
    // Settled here because the constructor takes a plain string; only an absent label becomes
    // "Cancel", while an empty one is kept as given.
    const QString decline = cancelLabel.value_or(QStringLiteral("Cancel"));
    // Captures copies, so the builder does not depend on this coroutine's variables once it has
    // been moved into the call below.
    AdaptiveSheetBuilder builder = [title, text, confirmLabel, destructive, filled, decline](QWidget* frame) {
        return new ConfirmDialog(title, text, confirmLabel, destructive, frame, filled, decline);
    };
    // Left empty on purpose: of the three optional settings, only the width is given a value, 420.
    const std::optional<QColor> background;
    const std::optional<int> maxHeight;
    const std::optional<int> maxWidth = kDialogMaxWidth;
    const QVariant result = co_await showAdaptiveSheet(context, std::move(builder), background, maxHeight, maxWidth);
    // An invalid result counts as a refusal, so only an explicit true lets the caller go ahead.
    co_return result.isValid() && result.toBool();
}

/*
 * Couples a line edit, a symbol label laid over it and a message label under it. Typing goes
 * through onEdited, which has amount() parse the text and then either shows the invalid message or
 * clears it and emits amountEdited. Text set from code takes the other path through setText, which
 * clears the message and emits nothing, so an owner can write a value back without starting a
 * loop.
 */
#include "features/pos/widgets/MoneyField.h"

#include "core/utils/TypedAmount.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"
#include "features/pos/widgets/PaymentTones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

MoneyField::MoneyField(const QString& symbol, const QString& objectName, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(objectName + QStringLiteral("Edit"));
    edit_->setMinimumHeight(40);
    edit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* prefix = new PlainLabel(symbol, edit_);
    prefix->setObjectName(objectName + QStringLiteral("Symbol"));
    prefix->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; background: transparent;")
                              .arg(currentTheme().secondaryText().name()));
    // The symbol sits inside the edit, so the text margin must cover it: a symbol 9 pixels wide
    // pushes the typed text 21 pixels in. Without the margin the digits would run under it.
    const int prefixWidth = prefix->fontMetrics().horizontalAdvance(symbol) + 12;
    edit_->setTextMargins(prefixWidth, 0, 0, 0);
    auto* inner = new QHBoxLayout(edit_);
    inner->setContentsMargins(10, 0, 0, 0);
    inner->addWidget(prefix);
    inner->addStretch();
    column->addWidget(edit_);
    error_ = new PlainLabel(this);
    error_->setObjectName(objectName + QStringLiteral("Error"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(paymentTones::rose().name()));
    error_->hide();
    column->addWidget(error_);
    // textEdited fires for the user's typing but not for QLineEdit::setText; textChanged would
    // fire for both and make setText emit amountEdited.
    connect(edit_, &QLineEdit::textEdited, this, &MoneyField::onEdited);
    connect(edit_, &QLineEdit::returnPressed, this, &MoneyField::returnPressed);
    setFocusProxy(edit_);
}

QString MoneyField::text() const { return edit_->text(); }

void MoneyField::setText(const QString& text)
{
    edit_->setText(text);
    setError(std::nullopt);
}

std::optional<double> MoneyField::amount() const
{
    if (edit_->text().trimmed().isEmpty())
        return 0.0;
    return TypedAmount::parse(edit_->text());
}

void MoneyField::setError(const std::optional<QString>& message)
{
    error_->setText(message.value_or(QString()));
    error_->setVisible(message.has_value());
}

// Checks the label's own hidden flag instead of isVisible(), which would also be false while a
// parent is not shown.
QString MoneyField::error() const { return error_->isHidden() ? QString() : error_->text(); }

void MoneyField::onEdited()
{
    const std::optional<double> value = amount();
    if (!value) {
        setError(TypedAmount::invalidMessage());
        return;
    }
    setError(std::nullopt);
    Q_EMIT amountEdited(*value);
}

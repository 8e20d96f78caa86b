/*
 * Builds a decorated line input with a message line under it and draws the box's border from two
 * facts: whether the last check failed and whether the input has the focus. validate stores the
 * rule's answer in error_ and shows it, and restyle reads error_ and the focus to choose the
 * border. Focus changes reach restyle through an event filter on the input.
 */
#include "features/auth/widgets/RegisterTextField.h"

#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QColor kHint(0x94, 0xA3, 0xB8);

} // namespace

RegisterTextField::RegisterTextField(const QString& objectName, const QString& hint, char16_t icon, Rule rule,
                                     QWidget* parent)
    : QWidget(parent), rule_(std::move(rule))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    box_ = new QWidget(this);
    box_->setObjectName(objectName + QStringLiteral("Box"));
    box_->setAttribute(Qt::WA_StyledBackground);
    box_->setMinimumHeight(46);
    auto* row = new QHBoxLayout(box_);
    row->setContentsMargins(12, 0, 10, 0);
    row->setSpacing(10);
    auto* leading = new PlainLabel(box_);
    leading->setPixmap(MaterialIcon::pixmap(icon, kHint, 20));
    row->addWidget(leading);
    input_ = new QLineEdit(box_);
    input_->setObjectName(objectName);
    input_->setPlaceholderText(hint);
    input_->setFrame(false);
    input_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: #0F172A; }"));
    input_->installEventFilter(this);
    row->addWidget(input_, 1);
    column->addWidget(box_);

    errorLabel_ = new PlainLabel(this);
    errorLabel_->setObjectName(objectName + QStringLiteral("Error"));
    errorLabel_->setStyleSheet(QStringLiteral("color: #EF4444; font-size: 12px; padding-left: 12px;"));
    errorLabel_->hide();
    column->addWidget(errorLabel_);

    // Typing redraws the border but does not run the rule, so an error already shown stays until
    // the next validate().
    connect(input_, &QLineEdit::textChanged, this, [this] { restyle(); });
    restyle();
}

QString RegisterTextField::text() const { return input_->text(); }

// A field without a rule passes. The rule receives the text untrimmed, so one that ignores spaces
// has to trim by itself. error_ must be set before restyle(), which reads it.
bool RegisterTextField::validate()
{
    error_ = rule_ ? rule_(input_->text()) : std::nullopt;
    errorLabel_->setText(error_.value_or(QString()));
    errorLabel_->setVisible(error_.has_value());
    restyle();
    return !error_;
}

void RegisterTextField::setTrailing(QWidget* widget)
{
    // The cast holds because the constructor gives box_ a QHBoxLayout; another layout there would
    // need a change here. The widget ends up owned by the box.
    widget->setParent(box_);
    static_cast<QHBoxLayout*>(box_->layout())->addWidget(widget, 0, Qt::AlignVCenter);
}

bool RegisterTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == input_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        restyle();
    return QWidget::eventFilter(watched, event);
}

void RegisterTextField::restyle()
{
    // The error decides the colour and the focus the thickness: red at 2px or 1px after a failed
    // check, otherwise orange at 2px or grey at 1px.
    const bool focused = input_->hasFocus();
    QString border = QStringLiteral("1px solid #E2E8F0");
    if (error_)
        border = focused ? QStringLiteral("2px solid #EF4444") : QStringLiteral("1px solid #EF4444");
    else if (focused)
        border = QStringLiteral("2px solid #F97316");
    // The selector uses the box's object name, for example #storeNameFieldBox, so the name must be
    // set before the first restyle() and the border stays off the children.
    box_->setStyleSheet(QStringLiteral("#%1 { background: #F1F5F9; border: %2; border-radius: 14px; }")
                            .arg(box_->objectName(), border));
}

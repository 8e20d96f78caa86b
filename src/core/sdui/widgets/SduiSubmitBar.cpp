/*
 * Builds a bar with one button and switches it between an idle and a busy look. The constructor
 * puts a hidden spinner inside the button, and setSubmitting changes both together. A click only
 * runs the callback; the busy state starts and ends when the caller calls setSubmitting.
 */
#include "core/sdui/widgets/SduiSubmitBar.h"

#include "core/utils/MnemonicText.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr char16_t kSend = 0xe163;
const QColor kSubmitGreen(QRgb(0xFF10B981));
} // namespace

// The label is kept in its escaped form, so setSubmitting can put the same text back after a
// submission.
SduiSubmitBar::SduiSubmitBar(const QString& label, bool dark, std::function<void()> onPress, QWidget* parent)
    : QWidget(parent), label_(escapeMnemonic(label))
{
    setObjectName(QStringLiteral("sduiSubmitBar"));
    // A QWidget subclass does not draw its style sheet background or border without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    const QString background = dark ? QStringLiteral("#0F172A") : QStringLiteral("#FFFFFF");
    const QString border = dark ? QStringLiteral("#1E293B") : QStringLiteral("#E2E8F0");
    setStyleSheet(QStringLiteral("#sduiSubmitBar { background-color: %1; border-top: 1px solid %2; }").arg(background, border));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    button_ = new QPushButton(label_, this);
    button_->setObjectName(QStringLiteral("sduiSubmitButton"));
    button_->setFixedHeight(48);
    button_->setCursor(Qt::PointingHandCursor);
    button_->setIcon(MaterialIcon::icon(kSend, Qt::white, 20));
    button_->setIconSize(QSize(20, 20));
    // The disabled rule repeats the green and white, so the button does not turn grey while the
    // spinner runs.
    button_->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 10px;"
                                          " font-weight: 600; font-size: 15px; }"
                                          "QPushButton:disabled { background-color: %1; color: white; }")
                               .arg(kSubmitGreen.name()));
    // Calling an empty std::function would throw, so a bar without a callback ignores the click.
    connect(button_, &QPushButton::clicked, this, [onPress] {
        if (onPress)
            onPress();
    });
    column->addWidget(button_);

    // A layout on the button itself keeps the spinner centred over it at whatever width the bar
    // has.
    auto* overlay = new QHBoxLayout(button_);
    overlay->setContentsMargins(0, 0, 0, 0);
    spinner_ = new LoadingIndicator(button_);
    spinner_->setObjectName(QStringLiteral("sduiSubmitSpinner"));
    spinner_->setFixedSize(28, 28);
    spinner_->setRing(20, 2.5, Qt::white);
    spinner_->hide();
    overlay->addWidget(spinner_, 0, Qt::AlignCenter);
}

void SduiSubmitBar::setSubmitting(bool submitting)
{
    // A disabled button emits no clicks. Text and icon are cleared to leave the spinner alone, and
    // the fixed height keeps the bar from shrinking.
    button_->setEnabled(!submitting);
    button_->setText(submitting ? QString() : label_);
    button_->setIcon(submitting ? QIcon() : MaterialIcon::icon(kSend, Qt::white, 20));
    spinner_->setVisible(submitting);
}

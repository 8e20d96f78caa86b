/*
 * Shows one message at a time in a bar that is a direct child of its window. The free functions
 * pick the window, of() finds or makes its bar, and showMessage() sets text and colour, places the
 * bar and starts the hide timer. While visible, the bar watches its window and the control it
 * keeps clear, and is placed again when they change.
 */
#include "core/widgets/SnackBar.h"

#include "core/widgets/AppNavigator.h"
#include "core/widgets/PlainLabel.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace {
// The default bar: dark, as message bars are whatever the theme.
const QColor kDefaultBackground(0x32, 0x32, 0x32);
constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;
// Sits above the sync status bar at the window's foot.
constexpr int kBottomOffset = 40;
} // namespace

// `window` must not be null: it becomes the bar's parent and its resizes are watched from here on.
SnackBar::SnackBar(QWidget* window) : QFrame(window)
{
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_StyledBackground);
    label_ = new PlainLabel(this);
    label_->setObjectName(QStringLiteral("snackBarText"));
    label_->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(label_);
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    window->installEventFilter(this);
    hide();
}

SnackBar* SnackBar::of(QWidget* window)
{
    // Finds the bar by the object name set in the constructor, so the two names must stay the
    // same.
    if (auto* bar = window->findChild<SnackBar*>(QStringLiteral("snackBar"), Qt::FindDirectChildrenOnly))
        return bar;
    return new SnackBar(window);
}

void SnackBar::showMessage(const QString& text, std::optional<QColor> background, int durationMs,
                           const QWidget* keepClear)
{
    // Stops watching the previous control. If that was destroyed, the QPointer is null and there
    // is nothing to undo.
    if (keepClear_ && keepClear_ != keepClear)
        const_cast<QWidget*>(keepClear_.data())->removeEventFilter(this);
    keepClear_ = keepClear;
    // The control may appear or move after the message (a cart bar shown by the change the message tells).
    if (keepClear)
        const_cast<QWidget*>(keepClear)->installEventFilter(this);
    const QColor colour = background.value_or(kDefaultBackground);
    background_ = colour;
    setStyleSheet(QStringLiteral("#snackBar { background: %1; border-radius: 6px; } #snackBarText { color: white; }")
                      .arg(colour.name()));
    label_->setText(text);
    // Comes after the text and style, because the bar's height depends on how the text wraps.
    place();
    show();
    raise();
    // Starting a running timer again resets it, so a new message gets its full time.
    hideTimer_.start(durationMs);
}

QString SnackBar::text() const
{
    // The label keeps its last text after hiding, so a hidden bar reports an empty one.
    return isVisible() ? label_->text() : QString();
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event)
{
    const bool moved = event->type() == QEvent::Resize || event->type() == QEvent::Move
                       || event->type() == QEvent::Show || event->type() == QEvent::Hide;
    if (isVisible() && ((watched == parentWidget() && event->type() == QEvent::Resize)
                        || (keepClear_ && watched == keepClear_.data() && moved)))
        place();
    return QFrame::eventFilter(watched, event);
}

void SnackBar::place()
{
    const QWidget* window = parentWidget();
    const int width = std::min(kMaxWidth, window->width() - 2 * kMargin);
    // 32 is the layout's left and right margins of 16. The width is fixed first, so that the size
    // hint below counts the wrapped lines.
    label_->setFixedWidth(std::max(0, width - 32));
    adjustSize();
    const int height = sizeHint().height();
    int bottom = window->height() - kBottomOffset;
    // In a window 800 high the bar ends at 760; with a shown control starting at 700 it ends at
    // 692.
    if (keepClear_ && keepClear_->isVisible() && keepClear_->window() == window)
        bottom = std::min(bottom, keepClear_->mapTo(window, QPoint(0, 0)).y() - 8);
    setGeometry((window->width() - width) / 2, std::max(0, bottom - height), width, height);
}

void showSnackBar(const QWidget* context, const QString& text, std::optional<QColor> background, int durationMs)
{
    showSnackBarAbove(context, nullptr, text, background, durationMs);
}

void showSnackBarAbove(const QWidget* context, const QWidget* keepClear, const QString& text,
                       std::optional<QColor> background, int durationMs)
{
    QWidget* window = context ? const_cast<QWidget*>(context)->window() : nullptr;
    if (!window)
        window = QApplication::activeWindow();
    if (!window && AppNavigator::root())
        window = AppNavigator::root()->window();
    if (!window)
        return;
    SnackBar::of(window)->showMessage(text, background, durationMs, keepClear);
}

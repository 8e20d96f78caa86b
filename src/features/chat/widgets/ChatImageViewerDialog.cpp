/*
 * Shows one picture in a frameless modal dialog laid over its window. open() sizes the dialog,
 * captures the window behind it, shows it with the spinner running and then starts the load. Each
 * outcome ends in showPicture(), which replaces the spinner with the picture or the failure text.
 */
#include "features/chat/widgets/ChatImageViewerDialog.h"

#include "core/services/ImageLoader.h"
#include "core/utils/Detached.h"
#include "core/utils/ImageUrl.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "features/chat/widgets/ChatZoomableImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

namespace {

// The parameters are taken by value because the coroutine goes on after open() has returned, when
// references to its locals would be dangling.
QCoro::Task<void> load(QPointer<ChatImageViewerDialog> dialog, QString address,
                       std::function<void(std::optional<QImage>)> show)
{
    std::optional<QImage> image = co_await ImageLoader::shared().load(address);
    if (dialog)
        show(std::move(image));
}

} // namespace

ChatImageViewerDialog::ChatImageViewerDialog(QWidget* window, const std::optional<QString>& name)
    : QDialog(window, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("chatImageViewer"));
    // Opaque: the window below is painted under the dark veil (see WindowBackdrop).
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The dialog is gone once closed, so anyone who keeps the pointer from open() should hold it
    // in a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    picture_ = new ChatZoomableImage(this);
    spinner_ = new LoadingIndicator(this);
    failed_ = new PlainLabel(QStringLiteral("Could not load image"), this);
    failed_->setObjectName(QStringLiteral("chatImageViewerFailed"));
    failed_->setAlignment(Qt::AlignCenter);
    failed_->setStyleSheet(QStringLiteral("color: #CBD5E1; background: transparent; font-size: 14px;"));
    failed_->hide();

    top_ = new QWidget(this);
    auto* row = new QHBoxLayout(top_);
    row->setContentsMargins(16, 10, 16, 0);
    // The whole name is kept because the label only gets a shortened copy, cut anew from this one
    // at each resize.
    fullTitle_ = name.value_or(defaultTitle());
    title_ = new PlainLabel(top_);
    title_->setObjectName(QStringLiteral("chatImageViewerTitle"));
    title_->setStyleSheet(QStringLiteral("color: white; background: transparent; font-size: 15px; font-weight: 700;"));
    auto* close = new QToolButton(top_);
    close->setObjectName(QStringLiteral("chatImageViewerClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIconSize(QSize(26, 26));
    close->setIcon(MaterialIcon::icon(glyph::close, Qt::white, 26));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(title_, 1);
    row->addWidget(close);
}

ChatImageViewerDialog* ChatImageViewerDialog::open(QWidget* context, const QString& address,
                                                   const std::optional<QString>& name, const QString& baseUrl)
{
    // Without a context the dialog has no parent and no backdrop to capture, and opens at a fixed
    // size.
    QWidget* window = context ? context->window() : nullptr;
    auto* dialog = new ChatImageViewerDialog(window, name);
    if (window) {
        dialog->setGeometry(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
        // Captured before show(), while the viewer does not yet cover the window.
        dialog->backdrop_.capture(window, dialog);
    } else
        dialog->resize(1024, 720);
    dialog->show();

    const std::optional<QString> resolved = resolveAttachmentImageUrl(address, baseUrl);
    // An address that cannot be resolved shows the failure text at once, and no load is started.
    if (!resolved) {
        dialog->showPicture(std::nullopt);
        return dialog;
    }
    QPointer<ChatImageViewerDialog> self(dialog);
    // The bare pointer is good here because load() checks its QPointer just before calling this.
    std::function<void(std::optional<QImage>)> show = [dialog](std::optional<QImage> image) { dialog->showPicture(image); };
    startDetached(load(self, *resolved, std::move(show)), "ChatImageViewerDialog.load");
    return dialog;
}

void ChatImageViewerDialog::showPicture(const std::optional<QImage>& image)
{
    spinner_->hide();
    // A null image counts as a failure, just like no image at all.
    if (image && !image->isNull()) {
        picture_->setImage(*image);
        return;
    }
    failed_->show();
}

void ChatImageViewerDialog::resizeEvent(QResizeEvent* event)
{
    // The picture, spinner and failure text all share the full area, so the title bar is raised
    // above them to keep its close button clickable.
    QDialog::resizeEvent(event);
    picture_->setGeometry(rect());
    spinner_->setGeometry(rect());
    failed_->setGeometry(rect());
    top_->setGeometry(0, 0, width(), 56);
    top_->raise();
    // 90 of the width is kept from the title: a 1024 wide dialog leaves it 934, and one under 90
    // leaves 0 rather than a negative width.
    title_->setText(title_->fontMetrics().elidedText(fullTitle_, Qt::ElideRight, std::max(0, width() - 90)));
}

void ChatImageViewerDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    backdrop_.paint(painter, this, false);
    // The veil goes over the backdrop at alpha 235 of 255, so about 8% of the window shows
    // through. Because of WA_OpaquePaintEvent Qt does not clear the background first, so the
    // painting here must cover the whole rectangle.
    painter.fillRect(rect(), QColor(0, 0, 0, 235));
}

/*
 * Builds the whole viewer in the constructor: a title bar, then a scroll area with the header
 * card, the HTML or a placeholder, and a footer. The HTML view shows no scroll bars of its own;
 * its minimum height follows its document, so the outer area scrolls the page as one. The widgets
 * are filled once from page_, which also gives openInBrowser() its address later.
 */
#include "features/landing/screens/DynamicPageViewerScreen.h"

#include "core/services/UrlLauncher.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "features/landing/widgets/HtmlPageView.h"

#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr char16_t kOpenInBrowser = 0xe89e;
constexpr char16_t kVerified = 0xef76;

} // namespace

// The argument is moved into page_ before the body runs, so the body must read page_, not page.
DynamicPageViewerScreen::DynamicPageViewerScreen(AppPageModel page, QWidget* parent)
    : QWidget(parent)
    , page_(std::move(page))
{
    setObjectName(QStringLiteral("dynamicPageViewer"));
    setAutoFillBackground(true);
    const AppTheme theme = currentTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new PageTitleBar(page_.title, this);
    // Only a web address gets the button: any other scheme would be refused when pressed, so it would do nothing.
    if (page_.url && UrlLauncher::isWebAddress(QUrl(page_.url->trimmed())))
        connect(bar->addAction(kOpenInBrowser, QStringLiteral("Open in browser"), QStringLiteral("pageOpenInBrowser")),
                &QToolButton::clicked, this, &DynamicPageViewerScreen::openInBrowser);
    layout->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    // The content follows the viewport's width, which lets the labels and the HTML wrap.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(16);

    auto* header = new QFrame(content);
    header->setObjectName(QStringLiteral("pageHeaderCard"));
    header->setProperty("role", QStringLiteral("card"));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(18, 16, 18, 16);
    headerColumn->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    auto* verified = new PlainLabel(header);
    verified->setPixmap(MaterialIcon::pixmap(kVerified, theme.colorScheme().primary, 22));
    titleRow->addWidget(verified);
    auto* title = new PlainLabel(page_.title, header);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setWordWrap(true);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    titleRow->addWidget(title, 1);
    headerColumn->addLayout(titleRow);
    // A description of spaces alone counts as none, as does a blank date below; the card then
    // leaves the label out.
    if (page_.metaDescription && !page_.metaDescription->trimmed().isEmpty()) {
        auto* description = new PlainLabel(*page_.metaDescription, header);
        description->setObjectName(QStringLiteral("pageDescription"));
        description->setWordWrap(true);
        headerColumn->addWidget(description);
    }
    if (page_.updatedAt && !page_.updatedAt->trimmed().isEmpty()) {
        auto* updated =
            new PlainLabel(QStringLiteral("Last updated: ") + AppPageModel::formatUpdatedAt(*page_.updatedAt), header);
        updated->setObjectName(QStringLiteral("pageUpdated"));
        updated->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
        headerColumn->addWidget(updated);
    }
    column->addWidget(header);

    // body_ stays null in this branch.
    if (page_.content.trimmed().isEmpty()) {
        auto* empty = new PlainLabel(QStringLiteral("No content available for this page."), content);
        empty->setObjectName(QStringLiteral("pageEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        QFont italic = empty->font();
        italic.setItalic(true);
        empty->setFont(italic);
        column->addWidget(empty);
        column->addStretch(1);
    } else {
        body_ = new HtmlPageView(content);
        body_->setPageHtml(page_.content);
        body_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        body_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        body_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        // The page scrolls as a whole: the text takes the height it needs at the width it gets.
        auto fit = [this] {
            // The height depends on where the lines wrap, so the width is set before the size is
            // read.
            body_->document()->setTextWidth(body_->viewport()->width());
            // A height of 400.6 is cut to 400 and becomes 408; the 8 extra pixels more than cover
            // the dropped fraction.
            body_->setMinimumHeight(int(body_->document()->size().height()) + 8);
        };
        // A new layout of the text, such as after a change of width, reports its size here. With
        // body_ as the context, the connection ends with the view.
        connect(body_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, body_,
                [this](const QSizeF& size) { body_->setMinimumHeight(int(size.height()) + 8); });
        // Gives the view a first height from the HTML already loaded, without waiting for a
        // signal.
        fit();
        column->addWidget(body_, 1);
    }
    auto* footer = new PlainLabel(QStringLiteral("Merka-POS • Policy & Legal Center"), content);
    footer->setObjectName(QStringLiteral("pageFooter"));
    footer->setAlignment(Qt::AlignCenter);
    footer->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.secondaryText().name()));
    column->addWidget(footer);
    // The scroll area takes ownership of content. Qt wants the widget's layout in place before
    // this call.
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
}

void DynamicPageViewerScreen::openInBrowser()
{
    // A page may have no address, and this method can be called without the button. Trimming
    // matches the check made in the constructor.
    if (page_.url)
        UrlLauncher::current().openWebAddress(page_.url->trimmed());
}

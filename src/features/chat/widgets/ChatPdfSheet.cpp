/*
 * Lays out a small sheet with a handle, a PDF icon, a name and two buttons side by side. It does
 * no opening or saving itself: a button closes the sheet through AdaptiveSheetHost with a string
 * that names the choice. Colours are read once, during construction, and are baked into the icons
 * and the buttons' style sheets.
 */
#include "features/chat/widgets/ChatPdfSheet.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "features/chat/widgets/ChatPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr char16_t kOpenInBrowser = 0xe89d;
constexpr char16_t kDownload = 0xf090;
} // namespace

ChatPdfSheet::ChatPdfSheet(const std::optional<QString>& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chatPdfSheet"));
    const ChatPalette c = ChatPalette::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 8, 24, 24);
    layout->setSpacing(12);
    auto* handle = new QWidget(this);
    handle->setProperty("role", QStringLiteral("dragHandle"));
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    auto* icon = new PlainLabel(this);
    icon->setPixmap(MaterialIcon::pixmap(glyph::pictureAsPdf, c.pdfRed, 64));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    // The fallback covers a missing name only; a name that is present but empty is shown as it is.
    auto* title = new PlainLabel(name.value_or(QStringLiteral("PDF Document")), this);
    title->setObjectName(QStringLiteral("chatPdfSheetName"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    // The font is copied, changed and set back, so the label keeps its family and other traits.
    // The pixel size replaces a size given in points.
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addSpacing(4);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* open = new QPushButton(QStringLiteral("Open / View"), this);
    open->setObjectName(QStringLiteral("chatPdfOpen"));
    open->setProperty("variant", QStringLiteral("outlined"));
    open->setIcon(MaterialIcon::icon(kOpenInBrowser, c.accent, 18));
    // One argument fills both places of %1, so the text and the border share the accent.
    open->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(ChatPalette::css(c.accent)));
    auto* download = new QPushButton(QStringLiteral("Download"), this);
    download->setObjectName(QStringLiteral("chatPdfDownload"));
    download->setIcon(MaterialIcon::icon(kDownload, Qt::white, 18));
    download->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; }"
                                           "QPushButton:hover { background-color: %2; }")
                                .arg(ChatPalette::css(c.accent), ChatPalette::css(c.accent.darker(110))));
    // An equal stretch and an expanding width policy let the two buttons share the row evenly.
    for (QPushButton* b : {open, download}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(b, 1);
    }
    // The two strings are the sheet's whole result, so whoever handles it must compare against
    // exactly these words.
    connect(open, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this, QStringLiteral("open")); });
    connect(download, &QPushButton::clicked, this,
            [this] { AdaptiveSheetHost::close(this, QStringLiteral("download")); });
    layout->addLayout(row);
}

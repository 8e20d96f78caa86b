/*
 * Builds a heading, a scrolling column with one button per target and a Cancel row, all in the
 * constructor. A click ends the dialog through AdaptiveSheetHost::close(), which carries the
 * target's key for a tile and no value for Cancel, so a caller has nothing to read from the dialog
 * itself.
 */
#include "features/home/widgets/NavMoveSectionDialog.h"

#include "core/config/AppTheme.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/PlainLabel.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Title and targets are read only during construction; what the click handlers need later is
// copied.
NavMoveSectionDialog::NavMoveSectionDialog(const QString& itemTitle, const std::vector<Target>& targets, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navMoveSectionDialog"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);

    auto* heading = new PlainLabel(QStringLiteral("Move \"%1\" to section").arg(itemTitle), this);
    heading->setObjectName(QStringLiteral("navMoveSectionTitle"));
    heading->setProperty("role", QStringLiteral("heading"));
    heading->setWordWrap(true);
    QFont font = heading->font();
    font.setPixelSize(18);
    font.setBold(true);
    heading->setFont(font);
    column->addWidget(heading);

    // Only the tiles scroll. The heading and Cancel are outside this area, so they stay in view
    // however many sections there are.
    auto* scroll = new FittingScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    auto* tiles = new QVBoxLayout(list);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(4);
    for (const Target& target : targets) {
        auto* tile = new QPushButton(list);
        tile->setObjectName(QStringLiteral("move-target-") + target.key);
        tile->setProperty("variant", QStringLiteral("text"));
        tile->setCursor(Qt::PointingHandCursor);
        // One line of text gets at least 44 px, a title with a subtitle 56.
        tile->setMinimumHeight(target.subtitle.isEmpty() ? 44 : 56);
        // The button has no text of its own, as the labels inside it carry the words, so assistive
        // tools need the name set here.
        tile->setAccessibleName(target.title);
        auto* lines = new QVBoxLayout(tile);
        lines->setContentsMargins(12, 6, 12, 6);
        lines->setSpacing(2);
        auto* title = new PlainLabel(target.title, tile);
        // Lets clicks on the label fall through to the button beneath; otherwise the text could
        // keep them from it.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont titleFont = title->font();
        titleFont.setPixelSize(15);
        title->setFont(titleFont);
        lines->addWidget(title);
        if (!target.subtitle.isEmpty()) {
            auto* subtitle = new PlainLabel(target.subtitle, tile);
            subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
            subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.secondaryText().name()));
            lines->addWidget(subtitle);
        }
        tile->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border-radius: 8px; }"));
        // The handler outlives the loop and possibly the caller's vector, so it holds its own copy
        // of the key.
        const QString key = target.key;
        connect(tile, &QPushButton::clicked, this, [this, key] { AdaptiveSheetHost::close(this, key); });
        tiles->addWidget(tile);
    }
    // Takes up spare height so that a few tiles stay together at the top.
    tiles->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(AppLocalizations::current().cancel(), this);
    cancel->setObjectName(QStringLiteral("navMoveSectionCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    // Closing without a value is what the menu editor takes as "do not move".
    connect(cancel, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    buttons->addWidget(cancel);
    column->addLayout(buttons);
}

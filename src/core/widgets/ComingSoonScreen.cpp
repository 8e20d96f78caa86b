/*
 * Builds a placeholder page: a title bar above an icon and a line of text made from the same
 * title. Everything is set up once in the constructor, and the widgets belong to the page, which
 * deletes them with itself.
 */
#include "core/widgets/ComingSoonScreen.h"

#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"

#include <QLabel>
#include <QVBoxLayout>

ComingSoonScreen::ComingSoonScreen(const QString& title, char16_t icon, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("comingSoonScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    titleBar_ = new PageTitleBar(title, this);
    column->addWidget(titleBar_);

    auto* body = new QVBoxLayout;
    body->setSpacing(16);
    // Equal stretches above and below keep the icon and text in the middle of the body at any
    // height.
    body->addStretch(1);
    auto* symbol = new PlainLabel(this);
    symbol->setObjectName(QStringLiteral("comingSoonIcon"));
    symbol->setPixmap(MaterialIcon::pixmap(icon, iconColor(), 48));
    symbol->setAlignment(Qt::AlignCenter);
    body->addWidget(symbol);
    auto* text = new PlainLabel(title + QStringLiteral(" is coming soon"), this);
    text->setObjectName(QStringLiteral("comingSoonText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    QFont font = text->font();
    font.setPixelSize(16);
    text->setFont(font);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(textColor().name(QColor::HexRgb)));
    body->addWidget(text);
    body->addStretch(1);
    // The stretch factor gives the body all the height the title bar leaves.
    column->addLayout(body, 1);
}

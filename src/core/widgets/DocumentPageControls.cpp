/*
 * Creates the buttons and bars of the preview pages and exchanges the page view in a layout. The
 * factories only build and style: connecting signals and placing the widgets is left to the
 * caller. Some looks are written out here, others are chosen through a dynamic property that style
 * sheet rules can match.
 */
#include "core/widgets/DocumentPageControls.h"

#include "core/utils/PlainToolTip.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PdfPagesView.h"

#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

QToolButton* DocumentPageControls::action(QWidget* parent, const char* name, char16_t icon, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(plainToolTip(tip));
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setIcon(MaterialIcon::themed(icon, ThemeInk::strongText, 24));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton* DocumentPageControls::primaryButton(const QString& text, char16_t icon, QWidget* parent)
{
    auto* button = icon ? new QPushButton(MaterialIcon::icon(icon, Qt::white, 18), text, parent)
                        : new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: #10B981; color: white; border: none; "
                                         "border-radius: 10px; min-height: 44px; padding: 0px 18px; font-weight: 700; }"
                                         "QPushButton:hover { background: #0EA371; }"));
    return button;
}

QPushButton* DocumentPageControls::outlinedButton(const QString& text, char16_t icon, QWidget* parent)
{
    auto* button = icon ? new QPushButton(MaterialIcon::themed(icon, ThemeInk::strongText, 18), text, parent)
                        : new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    // Set before the button is first shown, so the style sheet sees it when it is first applied;
    // changing such a property later needs a repolish.
    button->setProperty("variant", QStringLiteral("outlined"));
    return button;
}

QWidget* DocumentPageControls::footBar(QWidget* parent)
{
    auto* foot = new QWidget(parent);
    foot->setProperty("role", QStringLiteral("appBar"));
    // Has the widget paint a background that comes from a style sheet.
    foot->setAttribute(Qt::WA_StyledBackground);
    return foot;
}

void DocumentPageControls::swapView(QVBoxLayout* area, PdfPagesView* previous, PdfPagesView* next)
{
    // The old view leaves the layout at once but is deleted from the event loop, so a swap started
    // by one of its own signals can still return into it.
    if (previous) {
        area->removeWidget(previous);
        previous->deleteLater();
    }
    area->addWidget(next);
}

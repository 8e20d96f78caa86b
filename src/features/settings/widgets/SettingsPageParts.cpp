/*
 * Creates the shared building blocks of settings pages and keeps no state. Each function returns a
 * new widget owned by the given parent through Qt. Colours come from the theme current at the call
 * and are written into style sheets, so widgets already made do not follow a later change.
 */
#include "features/settings/widgets/SettingsPageParts.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

QScrollArea* SettingsPageParts::scrollingColumn(QWidget* parent, const QString& objectName, QVBoxLayout*& column,
                                                int width)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    // Lets the content follow the width of the viewport, which the wrapping of the rows depends
    // on.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The column narrows with the window; its rows wrap instead of scrolling sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* outer = new QWidget(scroll);
    auto* centre = new QHBoxLayout(outer);
    centre->setContentsMargins(20, 16, 20, 24);
    auto* body = new QWidget(outer);
    body->setObjectName(objectName + QStringLiteral("Body"));
    body->setMaximumWidth(width);
    column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    centre->addStretch(0);
    // The body grows up to its maximum width, then the stretches share the rest: at 1000 px, the
    // margins leave 960 and a body of 820 leaves about 70 on each side. AlignTop keeps a short
    // page at its natural height.
    centre->addWidget(body, 1, Qt::AlignTop);
    centre->addStretch(0);
    scroll->setWidget(outer);
    return scroll;
}

QLabel* SettingsPageParts::title(const QString& text, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    label->setProperty("role", QStringLiteral("heading"));
    QFont font = label->font();
    font.setPixelSize(16);
    font.setBold(true);
    label->setFont(font);
    alignToPage(label); // an English caption on a right-to-left page starts on the page's side
    return label;
}

QLabel* SettingsPageParts::description(const QString& text, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().secondaryText().name()));
    alignToPage(label); // an English caption on a right-to-left page starts on the page's side
    return label;
}

QWidget* SettingsPageParts::divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    // The frame is reduced to one pixel without a border, so the background colour alone draws the
    // line.
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(currentTheme().border().name()));
    return line;
}

#pragma once
// An icon glyph in a colour of the theme in effect, looked up each time the icon is painted: a button or
// field built before the user switches between light and dark keeps an icon that reads on the new surfaces,
// with nothing to redraw by hand. In a given theme it looks exactly as the glyph's pixmap in that colour.

#include "core/sdui/SduiIconRegistry.h"

#include <QColor>
#include <QIcon>
#include <QIconEngine>

class AppTheme;

// The colours of the theme an icon can take.
enum class ThemeInk { strongText, bodyText, secondaryText, primary, onPrimary };

class ThemedIconEngine : public QIconEngine {
public:
    ThemedIconEngine(const SduiIconRegistry::Icon& glyph, ThemeInk ink, int pixelSize);

    static QColor colourOf(const AppTheme& theme, ThemeInk ink);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    // The glyph drawn in the colour of the theme in effect (drawn again only when that colour changed).
    const QIcon& drawn();

    SduiIconRegistry::Icon glyph_;
    ThemeInk ink_;
    int pixelSize_;
    QColor drawnColour_;
    QIcon drawn_;
};

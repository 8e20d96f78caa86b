#pragma once
#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// Small pieces the registration wizard's steps share.
class WizardLook {
public:
    // The code point of one of the wizard's own glyphs by its Material name ("storefront").
    static char16_t glyph(const char* name);
    // A pictograph: the emoji when the system has a colour emoji font, else the named icon.
    static QLabel* symbol(const QString& emoji, const char* iconName, const QColor& iconColour, QWidget* parent);
};

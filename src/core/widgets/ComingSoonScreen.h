#pragma once
#include <QWidget>

class PageTitleBar;

// The page for a feature that has no screen yet: its title in the title bar, and the feature's icon with
// "<title> is coming soon" in the middle.
class ComingSoonScreen : public QWidget {
    Q_OBJECT
public:
    static QColor iconColor() { return QColor(0xE0, 0xE0, 0xE0); }
    static QColor textColor() { return QColor(0x75, 0x75, 0x75); }

    // `icon`: a code point of the Material Icons font.
    ComingSoonScreen(const QString& title, char16_t icon, QWidget* parent = nullptr);

    PageTitleBar* titleBar() const { return titleBar_; }

private:
    PageTitleBar* titleBar_ = nullptr;
};

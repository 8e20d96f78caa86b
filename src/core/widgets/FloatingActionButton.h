#pragma once
#include <QPointer>
#include <QPushButton>

// The round add button that floats over the lower right corner of a page's body (16 px from its edges),
// above the content, and follows the body when it is resized.
class FloatingActionButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int diameter = 56;
    static constexpr int margin = 16;

    // Floats over `host` (its parent); the icon is drawn in the text colour on the primary colour.
    FloatingActionButton(char16_t icon, const QString& toolTip, QWidget* host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    char16_t icon_;
};

#pragma once
#include <QIcon>
#include <QObject>
#include <QPixmap>

class QAbstractButton;
class QLabel;
class QWidget;

// An arrow or chevron on a label or a button that points along the reading direction of the page it sits
// on, and turns when that direction changes (a language change while the page is open, or the widget
// joining a page of the other direction after it was built).
class DirectionalIcon : public QObject {
public:
    // `pixmap` or `icon` drawn for a left-to-right page. The icon lives as long as `widget`; attaching
    // another one to the same widget replaces it.
    static void attach(QLabel* label, const QPixmap& pixmap);
    static void attach(QAbstractButton* button, const QIcon& icon);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DirectionalIcon(QWidget* widget);
    static DirectionalIcon* on(QWidget* widget);
    void apply();

    QWidget* widget_;
    QPixmap pixmap_;
    QIcon icon_;
};

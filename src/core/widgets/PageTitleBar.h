#pragma once
#include <QWidget>

class QLabel;
class QToolButton;

// The title bar of a simple page: a back arrow while the page's navigator can close it, and the title.
// The back arrow closes the page without a result.
class PageTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit PageTitleBar(const QString& title, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    QToolButton* backButton() const { return back_; }
    // Puts an action (a refresh or menu button) at the end of the bar, after the ones added before.
    void addTrailing(QWidget* widget);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
};

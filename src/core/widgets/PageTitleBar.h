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
    QToolButton* backButton() const { return back_; }
    // An icon button at the end of the bar (after earlier ones), with its tooltip; the caller connects it.
    QToolButton* addAction(char16_t icon, const QString& toolTip, const QString& objectName = {});

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
};

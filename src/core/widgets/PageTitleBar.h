#pragma once
#include <QColor>
#include <QWidget>

#include <vector>

class QHBoxLayout;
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
    // False hides the back arrow even where the navigator could close the page.
    void setBackAllowed(bool allowed);
    // Controls at the trailing end (a page's own actions), replacing the earlier ones; the bar owns them.
    void setActions(const std::vector<QWidget*>& actions);
    // An icon button at the end of the bar (after earlier ones, among those `setActions` replaces), with its
    // tooltip; the caller connects it.
    QToolButton* addAction(char16_t icon, const QString& toolTip, const QString& objectName = {});
    // A small pill right after the title (a count such as "3 pending"), white bold text on `fill`; hidden
    // until the caller shows it.
    QLabel* addTitleBadge(const QColor& fill, const QString& objectName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateBack();

    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
    QHBoxLayout* actions_ = nullptr;
    bool backAllowed_ = true;
};

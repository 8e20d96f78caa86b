#pragma once
// The tab view of a server page: a bar of tabs above a page area of fixed height (78 % of the window,
// 420 to 900 pixels), each page a scrolling column of its components. The tab objects and the first tab
// are read once, when the view is made. While it is on screen it is the tab view that "advance to tab"
// answers switch (SduiTabAdvancer); it withdraws only its own registration when it goes away. Besides the
// bar, a sideways swipe over a page (a horizontal wheel or touchpad swipe, or a sideways drag on the page)
// goes to the neighbouring tab in the reading direction.

#include "core/json/Json.h"

#include <QPoint>
#include <QWidget>

#include <optional>
#include <vector>

class QStackedWidget;
class QTabBar;

class SchemaTabsView : public QWidget {
    Q_OBJECT
public:
    // `tabs`: the tab objects (at least one).
    SchemaTabsView(std::vector<json::Object> tabs, int initialIndex, bool scrollable, QWidget* parent = nullptr);
    ~SchemaTabsView() override;

    int count() const;
    int currentIndex() const;
    QString tabText(int index) const;
    bool isScrollable() const;
    QTabBar* tabBar() const { return bar_; }
    // The page area's height for a window this tall.
    static int pageAreaHeight(int windowHeight);

    // Switches to `index` when it is one of the tabs; otherwise nothing.
    void advanceTo(int index);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitToWindow();
    bool swipe(QEvent* event);
    // `forward`: towards the next tab in reading order.
    void step(bool forward);

    QTabBar* bar_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QObject* watchedWindow_ = nullptr;
    int sidewaysWheel_ = 0;
    std::optional<QPoint> dragStart_;
};

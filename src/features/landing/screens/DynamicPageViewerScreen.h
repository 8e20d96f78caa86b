#pragma once
// One published information page, full screen: its title, a header card with the description and the date
// of the last update, and the page's HTML (see HtmlPageView for what it may fetch and open).

#include "features/landing/AppPageModel.h"

#include <QWidget>

class HtmlPageView;

class DynamicPageViewerScreen : public QWidget {
    Q_OBJECT
public:
    explicit DynamicPageViewerScreen(AppPageModel page, QWidget* parent = nullptr);

    // The viewer of a page, for pushing on a navigator.
    static DynamicPageViewerScreen* route(const AppPageModel& page) { return new DynamicPageViewerScreen(page); }

    const AppPageModel& page() const { return page_; }
    // Opens the page's own address in the browser (web addresses only).
    void openInBrowser();

private:
    AppPageModel page_;
    HtmlPageView* body_ = nullptr;
};

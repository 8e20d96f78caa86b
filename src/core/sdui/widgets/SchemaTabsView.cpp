/*
 * Builds the tab bar and a stack of scrolling pages from the tab objects, then keeps the two in
 * step by letting the bar's current index drive the stack. A tab change, whether from a click, a
 * swipe or a server answer, goes through the bar, so the bar holds the only record of where the
 * user is. The first show registers the view with SduiTabAdvancer and starts watching the window,
 * whose resizes set the page height again. Wheel and mouse events reach the view through an event
 * filter on the page viewports, where sideways movement is turned into a step to a neighbouring
 * tab.
 */
#include "core/sdui/widgets/SchemaTabsView.h"

#include "core/sdui/SduiIconRegistry.h"
#include "core/sdui/SduiTabAdvancer.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiColumnLayout.h"
#include "core/sdui/widgets/SduiScrollArea.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/UnderlineTabs.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

SchemaTabsView::SchemaTabsView(std::vector<json::Object> tabs, int initialIndex, bool scrollable, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sduiTabs"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new QTabBar(this);
    bar_->setObjectName(QStringLiteral("sduiTabBar"));
    bar_->setDocumentMode(true);
    bar_->setDrawBase(true);
    bar_->setElideMode(Qt::ElideRight);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("sduiTabPages"));
    layout->addWidget(bar_);
    layout->addWidget(pages_);

    const AppTheme theme = currentTheme();
    UnderlineTabs::apply(bar_);
    for (const json::Object& tab : tabs) {
        auto* scroll = new SduiScrollArea(pages_);
        QWidget* page = scroll->content();
        auto* column = new SduiColumnLayout(page);
        column->setCrossAxis(SduiCrossAxis::stretch);
        column->setContentsMargins(16, 12, 16, 96);
        for (const json::Object& child : DynamicSchemaParser::extractChildren(tab))
            column->addWidget(DynamicSchemaParser::buildComponent(page, child));
        pages_->addWidget(scroll);
        // Wheel and mouse events over a page go to the scroll area's viewport, not to this widget,
        // so the swipe has to be caught there.
        scroll->viewport()->installEventFilter(this);
        // QTabBar reads a single ampersand as a shortcut mark, so a label such as "Parts & Labour"
        // has to be escaped to show in full.
        const QString label = escapeMnemonic(DynamicSchemaParser::tr(json::readString(tab, {"label", "title"})));
        if (const json::Value* icon = json::find(tab, "icon"))
            bar_->addTab(MaterialIcon::themed(SduiIconRegistry::resolve(*icon), ThemeInk::strongText, 18), label);
        else
            bar_->addTab(label);
    }
    bar_->setExpanding(!scrollable);
    bar_->setUsesScrollButtons(scrollable);
    // Kept as a property of the bar because isScrollable() reads the choice back from here.
    bar_->setProperty("scrollable", scrollable);
    // With 3 tabs an index of 7 becomes 2 and -1 becomes 0. The inner max keeps the upper bound at
    // 0 for an empty list, since std::clamp needs a bound that is not below the lower one.
    const int first = std::clamp(initialIndex, 0, std::max(0, int(tabs.size()) - 1));
    bar_->setCurrentIndex(first);
    pages_->setCurrentIndex(first);
    // From here on setting the bar's index is enough to change the page, which is all that
    // advanceTo() does.
    connect(bar_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
}

SchemaTabsView::~SchemaTabsView()
{
    SduiTabAdvancer::clear(this);
}

int SchemaTabsView::count() const
{
    return bar_->count();
}

int SchemaTabsView::currentIndex() const
{
    return bar_->currentIndex();
}

QString SchemaTabsView::tabText(int index) const
{
    return bar_->tabText(index);
}

bool SchemaTabsView::isScrollable() const
{
    return bar_->property("scrollable").toBool();
}

// A window 1000 high gives 780; one of 500 gives 390, raised to 420; one of 1200 gives 936, cut to
// 900.
int SchemaTabsView::pageAreaHeight(int windowHeight)
{
    return std::clamp(int(std::lround(windowHeight * 0.78)), 420, 900);
}

void SchemaTabsView::advanceTo(int index)
{
    if (index >= 0 && index < count())
        bar_->setCurrentIndex(index);
}

void SchemaTabsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times, but the registration and the window filter are set up on
    // the first show only. By then the view sits in a window, which may not be so while it is
    // being built.
    if (!watchedWindow_) {
        // First shown: from now on this is the tab view a server answer switches.
        QPointer<SchemaTabsView> self(this);
        SduiTabAdvancer::install(
            this, [self](int index) { if (self) self->advanceTo(index); },
            [self] { return self ? self->count() : 0; });
        watchedWindow_ = window();
        watchedWindow_->installEventFilter(this);
    }
    fitToWindow();
}

bool SchemaTabsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::Resize)
        fitToWindow();
    else if (watched != watchedWindow_ && swipe(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

namespace {
// One notch of a mouse wheel; a touchpad swipe sends many small steps that add up to it.
constexpr int kWheelStep = 120;
// A drag shorter than this, or more vertical than sideways, is a scroll or a tap, not a swipe.
constexpr int kDragDistance = 80;
} // namespace

bool SchemaTabsView::swipe(QEvent* event)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->type()) {
    case QEvent::Wheel: {
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        // Mostly vertical movement, or an even split, is left to the page so that it still
        // scrolls.
        if (std::abs(delta.x()) <= std::abs(delta.y()))
            return false;
        // Three steps of -40 add up to -120 and move one tab. One step of -300 also moves just
        // one, as the sum starts again from 0.
        sidewaysWheel_ += delta.x();
        if (std::abs(sidewaysWheel_) >= kWheelStep) {
            // Content moving left (a negative step) brings the tab to the right into view.
            const bool towardsRight = sidewaysWheel_ < 0;
            sidewaysWheel_ = 0;
            // In a right-to-left layout the tab on the right is the previous one, so the direction
            // flips.
            step(towardsRight != rtl);
        }
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            dragStart_ = mouse->globalPosition().toPoint();
        // The press is only noted and passed on, so that the page still reacts to it; whether it
        // began a swipe is settled on release.
        return false;
    }
    case QEvent::MouseButtonRelease: {
        if (!dragStart_)
            return false;
        const QPoint moved = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *dragStart_;
        dragStart_.reset();
        // A move of (-100, 30) counts as a swipe because 100 is more than 60; (-100, 60) does not,
        // as 100 is less than 120.
        if (std::abs(moved.x()) >= kDragDistance && std::abs(moved.x()) > 2 * std::abs(moved.y())) {
            // Dragging the page to the left brings the tab to the right into view.
            const bool towardsRight = moved.x() < 0;
            step(towardsRight != rtl);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void SchemaTabsView::step(bool forward)
{
    // At either end the sum falls outside the tabs and advanceTo() ignores it, so a swipe never
    // wraps round.
    advanceTo(currentIndex() + (forward ? 1 : -1));
}

void SchemaTabsView::fitToWindow()
{
    pages_->setFixedHeight(pageAreaHeight(window()->height()));
}

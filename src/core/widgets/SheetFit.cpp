/*
 * Works out a height from the content's layout, or from the widget itself when it has none. Two
 * helpers call each other to walk nested layouts, looking for anything visible that wants to grow
 * downward.
 */
#include "core/widgets/SheetFit.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace {

bool growsTall(QLayoutItem* item);

bool anyGrowsTall(const QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (growsTall(layout->itemAt(i)))
            return true;
    }
    return false;
}

// Something shown that asks to be as tall as it may be (its policy expands and nothing caps it).
bool growsTall(QLayoutItem* item)
{
    // A hidden widget's item counts as empty, so it does not stretch the sheet.
    if (!item || item->isEmpty() || !(item->expandingDirections() & Qt::Vertical))
        return false;
    // A maximum no taller than the hint leaves no room to grow, whatever the policy says.
    if (item->maximumSize().height() <= item->sizeHint().height())
        return false;
    if (QLayout* layout = item->layout())
        return anyGrowsTall(layout);
    const QWidget* widget = item->widget();
    // A box that only passes on what its own contents want.
    if (widget && widget->layout() && !(widget->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag))
        return anyGrowsTall(widget->layout());
    return true;
}

} // namespace

int fittedSheetHeight(const QWidget* content, int width, int maxHeight)
{
    if (!content || maxHeight <= 0)
        return 0;
    int wanted = 0;
    int minimum = 0;
    if (QLayout* layout = content->layout()) {
        wanted = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
        minimum = layout->totalMinimumSize().height();
        if (anyGrowsTall(layout))
            wanted = maxHeight;
    } else {
        wanted = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
        minimum = content->minimumSizeHint().height();
        if ((content->sizePolicy().expandingDirections() & Qt::Vertical) && content->maximumHeight() > wanted)
            wanted = maxHeight;
    }
    // The minimum can raise the height, but maxHeight wins: wanted 300, minimum 350 and maxHeight
    // 320 give 320.
    return std::clamp(std::max(wanted, minimum), 0, maxHeight);
}

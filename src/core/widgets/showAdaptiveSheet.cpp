/*
 * Opens caller-built content as a centred-size dialog in a wide window and as a bottom sheet in a
 * narrow one, behind one host object. The choice is made once, from the window's width at opening.
 * openAdaptiveSheet returns as soon as the surface is open and hands the host to the caller;
 * showAdaptiveSheet wraps it in a coroutine that waits for closing and yields the result.
 */
#include "core/widgets/showAdaptiveSheet.h"

#include "core/utils/Breakpoints.h"
#include "core/widgets/AdaptiveDialog.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/BottomSheet.h"
#include "core/widgets/CurrentTheme.h"

#include <QCoroSignal>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kDefaultMaxWidth = 580;
constexpr int kDefaultMaxHeight = 780;
constexpr int kSheetRadius = 16;

// Sheets and dialogs belong to the page stack, so they cover the pages and leave the sync bar below free.
QWidget* areaFor(QWidget* context)
{
    QWidget* window = context ? context->window() : nullptr;
    // The page stack is used only if it is visible and in the same window as the context;
    // otherwise the whole window is covered. A null context gives a null area.
    if (AppNavigator* root = AppNavigator::root(); root && root->window() == window && root->isVisible())
        return root;
    return window;
}

} // namespace

QSize adaptiveDialogBox(int windowHeight, std::optional<int> maxHeight, std::optional<int> maxWidth)
{
    // Without a maxHeight the box takes 90 % of the window up to 780: a window of 800 gives 720,
    // one of 1000 gives 780 instead of 900. A given maxHeight is used as it is, without regard to
    // the window.
    const int height = maxHeight ? *maxHeight : qMin(int(windowHeight * 0.9), kDefaultMaxHeight);
    return QSize(maxWidth.value_or(kDefaultMaxWidth), height);
}

std::unique_ptr<AdaptiveSheetHost> openAdaptiveSheet(QWidget* context, const AdaptiveSheetBuilder& builder,
                                                     std::optional<QColor> backgroundColor,
                                                     std::optional<int> maxHeight, std::optional<int> maxWidth,
                                                     std::optional<int> wideFrom, std::optional<int> sheetMaxHeight)
{
    QWidget* window = context ? context->window() : nullptr;
    QWidget* area = areaFor(context);
    const QColor background = backgroundColor.value_or(currentTheme().surface());

    // wideFrom replaces the usual breakpoint and is inclusive, so 900 makes a window of exactly
    // 900 px open the dialog. Without a window there is no width to judge, and the sheet is used.
    if (window && (wideFrom ? window->width() >= *wideFrom : isWide(window->width()))) {
        auto* dialog = new AdaptiveDialog(nullptr, adaptiveDialogBox(window->height(), maxHeight, maxWidth),
                                          background, window);
        // The surface deletes itself on closing, so callers should hold on to the host and not to
        // the dialog or sheet.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto host = std::make_unique<AdaptiveSheetHost>(dialog);
        // The builder gets the surface as parent for its content. A missing builder, or one that
        // returns null, still opens the surface, only without content.
        if (QWidget* content = builder ? builder(dialog) : nullptr)
            dialog->panel()->layout()->addWidget(content);
        dialog->placeOver(area);
        dialog->open();
        return host;
    }

    // maxHeight and maxWidth do not reach the sheet; only sheetMaxHeight limits it, and never
    // beyond the area: in an area 640 px high, 500 gives 500 and 800 gives 640. With no area the
    // sheet is opened without being placed.
    auto* sheet = new BottomSheet(window, kSheetRadius);
    sheet->setObjectName(QStringLiteral("adaptiveBottomSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setBackground(background);
    auto host = std::make_unique<AdaptiveSheetHost>(sheet);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, kSheetRadius / 2, 0, 0);
    column->setSpacing(0);
    if (QWidget* content = builder ? builder(sheet) : nullptr)
        column->addWidget(content);
    // The sheet may take the whole height of the pages' area and its whole width.
    if (area)
        sheet->placeOver(area, 0, sheetMaxHeight ? std::min(*sheetMaxHeight, area->height()) : area->height());
    sheet->open();
    return host;
}

QCoro::Task<QVariant> showAdaptiveSheet(QWidget* context, AdaptiveSheetBuilder builder,
                                        std::optional<QColor> backgroundColor, std::optional<int> maxHeight,
                                        std::optional<int> maxWidth, std::optional<int> wideFrom,
                                        std::optional<int> sheetMaxHeight)
{
    // The host lives in the coroutine's frame, so its result can still be read after the wait. The
    // context is used only before the first suspension and need not outlive the open sheet.
    std::unique_ptr<AdaptiveSheetHost> host =
        openAdaptiveSheet(context, builder, backgroundColor, maxHeight, maxWidth, wideFrom, sheetMaxHeight);
    // A signal that has already fired would never resume the wait, so a host that is closed by now
    // skips it.
    if (!host->isClosed())
        co_await qCoro(host.get(), &AdaptiveSheetHost::closed);
    co_return host->result();
}

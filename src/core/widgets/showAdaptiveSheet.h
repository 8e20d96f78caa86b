#pragma once
// Opens a form or picker the way the window's width suits: a dialog in the middle of the pages' area on
// windows at least 600 pixels wide, a sheet from the bottom on narrower ones. Both are modal and open over
// the pages, above the sync bar.
//
// The content closes itself with AdaptiveSheetHost::close(contentWidget, result); see AdaptiveSheetHost.h.

#include "core/widgets/AdaptiveSheetHost.h"

#include <QColor>
#include <QSize>
#include <QVariant>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// Makes the content; `frame` is the dialog or sheet it is shown in (its parent).
using AdaptiveSheetBuilder = std::function<QWidget*(QWidget* frame)>;

// Whatever the content closed itself with, or an invalid QVariant when it was dismissed.
// `backgroundColor`: the theme's surface colour when none. `maxHeight`/`maxWidth` limit the dialog only:
// 580 wide and 90 % of the window's height (at most 780) when not given. `wideFrom`: the window width from
// which the dialog is used (the shared breakpoint when none); `sheetMaxHeight`: the sheet's height limit
// (the pages' area when none).
QCoro::Task<QVariant> showAdaptiveSheet(QWidget* context, AdaptiveSheetBuilder builder,
                                        std::optional<QColor> backgroundColor = std::nullopt,
                                        std::optional<int> maxHeight = std::nullopt,
                                        std::optional<int> maxWidth = std::nullopt,
                                        std::optional<int> wideFrom = std::nullopt,
                                        std::optional<int> sheetMaxHeight = std::nullopt);

// The same, for callers that follow the frame themselves: opens it and gives its host (owned by the caller;
// it outlives the frame and reports how it closed).
std::unique_ptr<AdaptiveSheetHost> openAdaptiveSheet(QWidget* context, const AdaptiveSheetBuilder& builder,
                                                     std::optional<QColor> backgroundColor = std::nullopt,
                                                     std::optional<int> maxHeight = std::nullopt,
                                                     std::optional<int> maxWidth = std::nullopt,
                                                     std::optional<int> wideFrom = std::nullopt,
                                                     std::optional<int> sheetMaxHeight = std::nullopt);

// The largest the dialog may be in a window `windowHeight` high.
QSize adaptiveDialogBox(int windowHeight, std::optional<int> maxHeight = std::nullopt,
                        std::optional<int> maxWidth = std::nullopt);

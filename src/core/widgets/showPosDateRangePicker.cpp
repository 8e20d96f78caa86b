/*
 * Works out the picker's limits and first range, opens the dialog and turns its outcome into an
 * optional range. showPosDateRangePicker builds on openPosDateRangePicker, which takes its values
 * from posDateRangeSetup. An AdaptiveSheetHost then carries the range from the dialog's saved
 * signal to the waiting coroutine.
 */
#include "core/widgets/showPosDateRangePicker.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/PosDateRangeDialog.h"

#include <QCoroSignal>
#include <QWidget>

#include <memory>

namespace {
constexpr qint64 kSevenDaysSeconds = 604800;
}

PosDateRangeSetup posDateRangeSetup(const QDateTime& now, std::optional<DateRange> initial,
                                    std::optional<QDate> firstDate, std::optional<QDate> lastDate)
{
    const int year = now.date().year();
    const QDate first = firstDate.value_or(QDate(year - 2, 1, 1));
    const QDate last = lastDate.value_or(QDate(year + 2, 1, 1));
    // With now at 10 May 2024 and nothing given, the limits are 1 January 2022 and 1 January 2026,
    // and the range runs from 3 to 10 May.
    DateRange range = initial.value_or(DateRange(now.addSecs(-kSevenDaysSeconds).date(), now.date()));
    range.start = qBound(first, range.start, last);
    // The end is bounded by the start already corrected above, so a reversed range shrinks to one
    // day: 20 to 10 May becomes 20 to 20 May. Both bounds need first to be no later than last.
    range.end = qBound(range.start, range.end, last);
    return PosDateRangeSetup(first, last, range);
}

PosDateRangeDialog* openPosDateRangePicker(QWidget* context, std::optional<DateRange> initial,
                                           std::optional<QDate> firstDate, std::optional<QDate> lastDate,
                                           std::optional<QDateTime> now)
{
    const PosDateRangeSetup setup =
        posDateRangeSetup(now.value_or(QDateTime::currentDateTime()), initial, firstDate, lastDate);
    auto* dialog = new PosDateRangeDialog(setup.initial, setup.firstDate, setup.lastDate,
                                          context ? context->window() : nullptr);
    // The dialog frees itself, so a caller must not use the returned pointer after the close.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

QCoro::Task<std::optional<DateRange>> showPosDateRangePicker(QWidget* context, std::optional<DateRange> initial,
                                                             std::optional<QDate> firstDate,
                                                             std::optional<QDate> lastDate,
                                                             std::optional<QDateTime> now)
{
    PosDateRangeDialog* dialog = openPosDateRangePicker(context, initial, firstDate, lastDate, now);
    // The host reports the close however it happens (Save, Cancel, Escape, the window going away).
    auto host = std::make_unique<AdaptiveSheetHost>(dialog);
    QObject::connect(dialog, &PosDateRangeDialog::saved, host.get(), [h = host.get()](const DateRange& range) {
        h->finish(QVariant::fromValue(QList<QDate>{range.start, range.end}));
    });
    // A close that came before this point would not be signalled again, and awaiting it would
    // never end.
    if (!host->isClosed())
        co_await qCoro(host.get(), &AdaptiveSheetHost::closed);
    const QList<QDate> chosen = host->result().value<QList<QDate>>();
    // A dismissal leaves no list in the result, which reads as an empty one; only a save gives two
    // dates.
    if (chosen.size() != 2)
        co_return std::nullopt;
    co_return std::optional<DateRange>(DateRange(chosen.at(0), chosen.at(1)));
}

/*
 * Builds a modal range picker around a QCalendarWidget and turns presses on it into a start day
 * and an optional end day. A press goes to pick(), which updates start_ and end_ and then calls
 * refresh(), where the highlighted days, the summary text and the Save button are brought in line
 * with them. Save emits saved() with selection() and leaves the dialog open for the receiver to
 * close, while Cancel rejects it directly. darkStyleSheet() and styleCalendar() are static and
 * read no dialog state, so other pickers can use them too.
 */
#include "core/widgets/PosDateRangeDialog.h"

#include "core/widgets/PlainLabel.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// HexArgb puts the alpha first, as Qt style sheets read it: emerald() becomes "#ff10b981".
QString css(const QColor& c) { return c.name(QColor::HexArgb); }

QString dayText(QDate day) { return QLocale(QLocale::English).toString(day, QStringLiteral("MMM d, yyyy")); }

} // namespace

PosDateRangeDialog::PosDateRangeDialog(const DateRange& initial, QDate firstDate, QDate lastDate, QWidget* parent)
    : QDialog(parent), first_(firstDate), last_(lastDate), start_(initial.start), end_(initial.end)
{
    setObjectName(QStringLiteral("posDateRangeDialog"));
    setWindowTitle(QStringLiteral("Select range"));
    setModal(true);
    // The sheet's selectors are built from objectName(), so the name must be set before this line.
    // The arg() call belongs to the second literal alone; darkStyleSheet() returns with its own
    // placeholders already filled.
    setStyleSheet(darkStyleSheet(objectName(), QStringLiteral("posDateRangeHelp")) +
                  QStringLiteral("#posDateRangeCancel { color: %1; background: transparent; border: none; padding: 8px 16px; "
                                 "font-weight: 600; }"
                                 "#posDateRangeSave { color: white; background-color: %1; border: none; border-radius: 18px; "
                                 "padding: 8px 20px; font-weight: 600; }"
                                 "#posDateRangeSave:disabled { background-color: #334155; color: #94A3B8; }")
                      .arg(css(emerald())));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    auto* help = new PlainLabel(QStringLiteral("Select range"), this);
    help->setObjectName(QStringLiteral("posDateRangeHelp"));
    column->addWidget(help);
    summary_ = new PlainLabel(this);
    summary_->setObjectName(QStringLiteral("posDateRangeSummary"));
    QFont big = summary_->font();
    big.setPixelSize(22);
    summary_->setFont(big);
    column->addWidget(summary_);

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("posDateRangeCalendar"));
    calendar_->setDateRange(first_, last_);
    styleCalendar(calendar_);
    calendar_->setMinimumSize(340, 280);
    connect(calendar_, &QCalendarWidget::clicked, this, &PosDateRangeDialog::pick);
    column->addWidget(calendar_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("posDateRangeCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    save_ = new QPushButton(QStringLiteral("Save"), this);
    save_->setObjectName(QStringLiteral("posDateRangeSave"));
    save_->setDefault(true);
    // Save before an end is picked gives a one-day range, because selection() then repeats the
    // start.
    connect(save_, &QPushButton::clicked, this, [this] {
        if (!start_.isValid())
            return;
        Q_EMIT saved(selection());
    });
    buttons->addWidget(cancel);
    buttons->addWidget(save_);
    column->addLayout(buttons);

    // Opens the calendar on the month of the end, or of the start when there is no valid end.
    // Selecting in code does not emit clicked(), so pick() does not run and the initial range
    // stays as given.
    if (start_.isValid())
        calendar_->setSelectedDate(end_ && end_->isValid() ? *end_ : start_);
    // Comes last because refresh() uses the calendar, the summary and the Save button, which must
    // all exist by now.
    refresh();
}

QString PosDateRangeDialog::darkStyleSheet(const QString& dialogName, const QString& helpName)
{
    // One arg() call with all six strings fills the placeholders in a single pass, so a percent
    // sign inside a dialog name would not be expanded again.
    return QStringLiteral(
               "#%5 { background-color: %1; }"
               "#%5 QLabel { color: %2; background: transparent; }"
               "#%6 { color: %4; }"
               "QCalendarWidget QWidget { alternate-background-color: %1; }"
               "QCalendarWidget QAbstractItemView { background-color: %1; color: %2; selection-background-color: %3; "
               "selection-color: %2; outline: 0; }"
               "QCalendarWidget QAbstractItemView:disabled { color: #475569; }"
               // The application's item rule would paint the days in the light theme's dark text.
               "QCalendarWidget QAbstractItemView::item { color: %2; }"
               "QCalendarWidget QAbstractItemView::item:disabled { color: #475569; }"
               "QCalendarWidget #qt_calendar_navigationbar { background-color: %1; }"
               "QCalendarWidget QToolButton { color: %2; background: transparent; border: none; padding: 4px 8px; "
               "font-weight: 600; }"
               "QCalendarWidget QToolButton:hover { background-color: #1E293B; border-radius: 6px; }"
               "QCalendarWidget QMenu { background-color: %1; color: %2; }"
               "QCalendarWidget QSpinBox { background-color: %1; color: %2; selection-background-color: %3; }")
        .arg(css(slate()), css(QColor(Qt::white)), css(emerald()), css(QColor(0x94, 0xA3, 0xB8)), dialogName, helpName);
}

void PosDateRangeDialog::styleCalendar(QCalendarWidget* calendar)
{
    calendar->setLocale(QLocale(QLocale::English));
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    QTextCharFormat header;
    header.setForeground(QColor(0x94, 0xA3, 0xB8));
    header.setBackground(slate());
    calendar->setHeaderTextFormat(header);
    // QCalendarWidget paints weekends red by default, so all seven weekdays get an explicit white.
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d) {
        QTextCharFormat weekday;
        weekday.setForeground(QColor(Qt::white));
        calendar->setWeekdayTextFormat(Qt::DayOfWeek(d), weekday);
    }
}

void PosDateRangeDialog::pick(QDate day)
{
    // pick() is public, so the limits given to the calendar are checked again here.
    if (!day.isValid() || day < first_ || day > last_)
        return;
    // A press starts a new range when there is no start, when the range is already complete, or
    // when the day lies before the start. With the 5th as start, pressing the 9th gives 5 to 9,
    // pressing the 3rd moves the start to the 3rd, and pressing the 5th again gives a one-day
    // range.
    if (!start_.isValid() || end_ || day < start_) {
        start_ = day;
        end_.reset();
    } else {
        end_ = day;
    }
    refresh();
}

void PosDateRangeDialog::refresh()
{
    // The calendar keeps a format for each date until it is replaced, so the days painted last
    // time are reset with an empty format before the new ones are drawn.
    for (const QDate& day : std::as_const(painted_))
        calendar_->setDateTextFormat(day, QTextCharFormat());
    painted_.clear();

    QTextCharFormat inside;
    inside.setBackground(QColor(0x10, 0xB9, 0x81, 70));
    inside.setForeground(Qt::white);
    QTextCharFormat edge;
    edge.setBackground(emerald());
    edge.setForeground(Qt::white);
    edge.setFontWeight(QFont::Bold);
    if (start_.isValid()) {
        const QDate last = end_.value_or(start_);
        // Without an end, last equals the start and a single day is drawn as an edge. The cap
        // bounds the work on long ranges: painting stops after 800 days, while start_ and end_
        // keep their full values.
        for (QDate day = start_; day <= last && painted_.size() < 800; day = day.addDays(1)) {
            calendar_->setDateTextFormat(day, day == start_ || day == last ? edge : inside);
            painted_.append(day);
        }
    }
    const QString from = start_.isValid() ? dayText(start_) : QStringLiteral("Start date");
    const QString to = end_ ? dayText(*end_) : QStringLiteral("End date");
    summary_->setText(from + QStringLiteral(" – ") + to);
    save_->setEnabled(start_.isValid());
}

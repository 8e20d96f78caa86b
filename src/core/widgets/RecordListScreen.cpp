/*
 * Runs a record list as a cycle of reads: reload() starts load(), which awaits the subclass's
 * readRows(), stores the result in rows_ and has showRows() build the cards from it. Card taps and
 * the add button go through edit(), delete buttons through deleteRow(), and both come back to
 * reload() after a change. rows_ is replaced only by a read that succeeded and is still the newest
 * by generation_. The coroutines hold a QPointer to the screen, which can be destroyed while they
 * are suspended.
 */
#include "core/widgets/RecordListScreen.h"

#include "core/api/ApiException.h"
#include "core/services/sync/widgets/ElidedLabel.h"
#include "core/utils/Detached.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DeleteConfirmation.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/FloatingActionButton.h"
#include "core/widgets/ListStates.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

const QString RecordListScreen::deleteMessage = QStringLiteral("This cannot be undone.");

namespace {
constexpr char16_t kAdd = 0xe145;
constexpr char16_t kDeleteOutline = 0xe92e;

// A card that reports a press anywhere outside its own buttons.
class RecordCard : public QFrame {
public:
    // May stay empty; the release handler checks it before calling.
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Letting go outside the card cancels the tap, as it does for a button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
        QFrame::mouseReleaseEvent(event);
    }
};

class Dot : public QWidget {
public:
    explicit Dot(const QColor& colour) : colour_(colour) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // With no pen the circle has no outline, only the fill across the 16 by 16 widget.
        p.setPen(Qt::NoPen);
        p.setBrush(colour_);
        p.drawEllipse(rect());
    }

private:
    QColor colour_;
};
} // namespace

// Builds the frame without reading anything: readRows() is still pure virtual while this
// constructor runs, so the first read has to wait for the event loop.
RecordListScreen::RecordListScreen(const QString& title, const QString& emptyText, const QString& objectName,
                                   QWidget* parent, const QString& otherFailureText)
    : QWidget(parent), otherFailureText_(otherFailureText)
{
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    titleBar_ = new PageTitleBar(title, this);
    column->addWidget(titleBar_);

    states_ = new ListStates(QStringLiteral("recordList"), emptyText, [this] { reload(); });
    states_->loadingView()->setObjectName(QStringLiteral("recordListLoading"));
    list_ = new QScrollArea;
    list_->setObjectName(QStringLiteral("recordList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    // The cards take the viewport's width and scroll only up and down, so long texts are cut
    // rather than reached by scrolling sideways.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    states_->setContent(list_);
    column->addWidget(new DesktopContentArea(states_, 1400, 32), 1);

    auto* add = new FloatingActionButton(kAdd, QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("recordListAdd"));
    connect(add, &QPushButton::clicked, this, [this] { startDetached(edit(std::nullopt), "RecordListScreen.edit"); });

    // The first read starts once the subclass is complete.
    QTimer::singleShot(0, this, &RecordListScreen::reload);
}

// Does not wait for the read. Whoever needs its end listens for settled(), which a read overtaken
// by a newer one does not emit.
void RecordListScreen::reload() { startDetached(load(), "RecordListScreen.load"); }

QCoro::Task<void> RecordListScreen::load()
{
    QPointer<RecordListScreen> self(this);
    // Two reloads in a row take, say, 1 and 2. When the first read ends, its 1 no longer matches
    // generation_, so its rows or error are dropped, whichever of the two ends first.
    const quint64 generation = ++generation_;
    states_->showLoading();
    // Stays unset when the read throws, which keeps a failure apart from a list that was read and
    // is empty.
    std::optional<std::vector<Row>> rows;
    QString message;
    try {
        rows = co_await readRows();
    } catch (const ApiException& e) {
        message = e.message;
    } catch (const std::exception& e) {
        qDebug() << "RecordListScreen.load error:" << e.what();
        message = otherFailureText_;
    }
    // Only the newest read shows.
    if (!self || generation != generation_)
        co_return;
    if (!rows) {
        // rows_ keeps the records of the last good read while the error shows.
        states_->showError(message);
    } else {
        // Stored before the cards are built, since showRows() and trailingFor() look the rows up
        // here.
        rows_ = std::move(*rows);
        showRows();
    }
    Q_EMIT settled();
}

void RecordListScreen::showRows()
{
    if (rows_.empty()) {
        states_->showEmpty();
        return;
    }
    const AppTheme theme = currentTheme();
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(16, 16, 16, 80);
    column->setSpacing(8);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        auto* card = new RecordCard;
        card->setObjectName(QStringLiteral("recordRow_") + row.id);
        card->setProperty("role", QStringLiteral("card"));
        card->setCursor(Qt::PointingHandCursor);
        // The tap keeps a position in rows_, not the record, so cards on show must be rebuilt
        // whenever rows_ changes.
        const int index = int(i);
        card->onTap = [this, index] { startDetached(edit(index), "RecordListScreen.edit"); };
        auto* line = new QHBoxLayout(card);
        line->setContentsMargins(16, 12, 8, 12);
        line->setSpacing(12);
        // hasDot alone decides whether there is a circle: set without a colour it gives a grey
        // one, and a colour without it is ignored.
        if (row.hasDot)
            line->addWidget(new Dot(row.dot.value_or(QColor(0x9e, 0x9e, 0x9e))));
        if (row.badge) {
            auto* badge = new PlainLabel(*row.badge);
            badge->setObjectName(QStringLiteral("recordRowBadge"));
            // The fixed size and the 22px radius below belong together: half of 44 makes the badge
            // a full circle.
            badge->setFixedSize(44, 44);
            badge->setAlignment(Qt::AlignCenter);
            badge->setStyleSheet(QStringLiteral("background-color: %1; color: %2; border-radius: 22px; border: none; "
                                                "font-size: 12px; font-weight: bold;")
                                     .arg(row.badgeFill.name(), row.badgeInk.name()));
            line->addWidget(badge);
        }
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // Cut to the card: a long name must not widen every card and push the buttons off the window.
        auto* name = new ElidedLabel;
        name->setFullText(row.name);
        name->setObjectName(QStringLiteral("recordRowName"));
        QFont font = name->font();
        font.setPixelSize(15);
        font.setWeight(QFont::Medium);
        name->setFont(font);
        name->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        texts->addWidget(name);
        if (!row.subtitle.isEmpty()) {
            auto* subtitle = new ElidedLabel;
            subtitle->setFullText(row.subtitle);
            subtitle->setObjectName(QStringLiteral("recordRowSubtitle"));
            subtitle->setStyleSheet(QStringLiteral("border: none; background: transparent; color: %1; font-size: 13px;")
                                        .arg(theme.secondaryText().name()));
            texts->addWidget(subtitle);
        }
        line->addLayout(texts, 1);
        // A subclass may return null, and the card then ends with its texts.
        if (QWidget* trailing = trailingFor(index))
            line->addWidget(trailing);
        column->addWidget(card);
    }
    // Takes up the spare height, so that a few cards stay at the top instead of spreading out.
    column->addStretch(1);
    // takeWidget() hands the old holder over to the caller, so it is deleted here with all its
    // cards. On the first run it is null, which delete accepts.
    delete list_->takeWidget();
    list_->setWidget(holder);
    states_->showContent();
}

QWidget* RecordListScreen::trailingFor(int index) { return deleteButtonFor(rows_[std::size_t(index)]); }

QWidget* RecordListScreen::deleteButtonFor(const Row& row)
{
    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("recordRowDelete"));
    remove->setToolTip(QStringLiteral("Delete"));
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setIcon(MaterialIcon::themed(kDeleteOutline, ThemeInk::secondaryText, 22));
    remove->setIconSize(QSize(22, 22));
    // The button keeps its own copy because `row` refers into rows_, which the next read replaces.
    const Row copy = row;
    connect(remove, &QToolButton::clicked, this,
            [this, copy] { startDetached(deleteRow(copy), "RecordListScreen.deleteRow"); });
    return remove;
}

QCoro::Task<void> RecordListScreen::edit(std::optional<int> index)
{
    QPointer<RecordListScreen> self(this);
    // The form can stay open for long, so the screen is checked again before the reload.
    const bool saved = co_await openForm(index);
    if (self && saved)
        reload();
}

// Takes the row by value: the coroutine still needs its id after the confirmation, when the
// caller's row may be gone.
QCoro::Task<void> RecordListScreen::deleteRow(Row row)
{
    QPointer<RecordListScreen> self(this);
    const std::optional<bool> confirmed = co_await confirmDeletion(this, row.name, deleteMessage);
    // An unset answer also differs from true, so only an explicit yes goes on to the removal.
    if (!self || confirmed != true)
        co_return;
    try {
        co_await removeRecord(row.id);
    } catch (const ApiException& e) {
        // After a failed removal the cards stay as they are and no new read starts.
        if (self)
            showSnackBar(this, e.message);
        co_return;
    }
    if (self)
        reload();
}

/*
 * Lays a dimmed sheet over a window, with a searchable list in a panel at the bottom, and reports
 * one outcome by signal. Each change of the search text runs refill, which rebuilds the rows from
 * the full option list. Picking a row, pressing Escape or pressing beside the panel leads to
 * finish, which emits either chosen or dismissed and then closes the sheet. The sheet follows its
 * window's size through an event filter.
 */
#include "features/auth/widgets/PickerSheet.h"

#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "features/auth/RegistrationLocaleOptions.h"
#include "features/auth/widgets/AuthScaffold.h"
#include "features/auth/widgets/WizardLook.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QColor kSearchIconGrey(0x94, 0xA3, 0xB8);

} // namespace

// Nothing is emitted before this returns, so the caller can connect to the signals afterwards. The
// returned pointer is valid only until the sheet closes or its window is destroyed.
PickerSheet* PickerSheet::open(QWidget* context, const QString& title, std::vector<PickerOption> options,
                               const QString& selected)
{
    QWidget* window = context ? context->window() : nullptr;
    auto* sheet = new PickerSheet(window, title, std::move(options), selected);
    sheet->show();
    sheet->raise();
    sheet->search_->setFocus(Qt::PopupFocusReason);
    return sheet;
}

PickerSheet::PickerSheet(QWidget* window, const QString& title, std::vector<PickerOption> options,
                         const QString& selected)
    : QWidget(window), options_(std::move(options)), selected_(selected)
{
    setObjectName(QStringLiteral("pickerSheet"));
    // The close in finish also disposes of the sheet, so no owner has to delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    if (window) {
        setGeometry(window->rect());
        // No layout of the window manages the sheet, so it must watch for the window's resize
        // events itself.
        window->installEventFilter(this);
    }

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("pickerSheetPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    // The name selector keeps this background and its rounded corners off the widgets inside the
    // panel.
    panel_->setStyleSheet(QStringLiteral("#pickerSheetPanel { background: white; border-top-left-radius: 18px;"
                                         " border-top-right-radius: 18px; }"));
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(16, 10, 16, 12);
    column->setSpacing(10);

    auto* handle = new QWidget(panel_);
    handle->setFixedSize(40, 4);
    handle->setAttribute(Qt::WA_StyledBackground);
    handle->setStyleSheet(QStringLiteral("background: #CBD5E1; border-radius: 2px;"));
    column->addWidget(handle, 0, Qt::AlignHCenter);

    search_ = new QLineEdit(panel_);
    search_->setObjectName(QStringLiteral("pickerSearch"));
    search_->setPlaceholderText(QStringLiteral("Search ") + title.toLower());
    search_->addAction(MaterialIcon::icon(WizardLook::glyph("search"), kSearchIconGrey, 20), QLineEdit::LeadingPosition);
    search_->setMinimumHeight(40);
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: #F1F5F9; border: 1px solid #E2E8F0;"
                                          " border-radius: 12px; padding: 0 8px; color: #0F172A; }"
                                          " QLineEdit:focus { border: 2px solid #F97316; }"));
    clear_ = search_->addAction(MaterialIcon::icon(WizardLook::glyph("clear"), kSearchIconGrey, 18), QLineEdit::TrailingPosition);
    clear_->setObjectName(QStringLiteral("pickerClear"));
    clear_->setToolTip(QStringLiteral("Clear"));
    clear_->setVisible(false);
    column->addWidget(search_);

    auto* body = new QWidget(panel_);
    // The list and the "No matches" label share one place, and refill chooses which of them is
    // shown.
    auto* stack = new QStackedLayout(body);
    list_ = new QListWidget(body);
    list_->setObjectName(QStringLiteral("pickerList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: white; color: #0F172A; outline: 0; }"
                                        " QListWidget::item { padding: 6px 8px; border-radius: 8px; }"
                                        " QListWidget::item:hover { background: #F1F5F9; }"
                                        " QListWidget::item:selected { background: #FFF7ED; color: #C2410C; }"));
    noMatches_ = new PlainLabel(QStringLiteral("No matches"), body);
    noMatches_->setObjectName(QStringLiteral("pickerNoMatches"));
    noMatches_->setAlignment(Qt::AlignCenter);
    noMatches_->setStyleSheet(QStringLiteral("color: #64748B;"));
    stack->addWidget(list_);
    stack->addWidget(noMatches_);
    column->addWidget(body, 1);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        clear_->setVisible(!text.isEmpty());
        refill();
    });
    connect(clear_, &QAction::triggered, this, [this] {
        // Clearing emits textChanged, which hides this action and brings back the full list; the
        // focus then returns to the field for further typing.
        search_->clear();
        search_->setFocus();
    });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString value = item->data(Qt::UserRole).toString();
        finish(&value);
    });
    // One gesture can raise both itemClicked and itemActivated, for example where a single click
    // activates items; finish ignores the second call.
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString value = item->data(Qt::UserRole).toString();
        finish(&value);
    });

    refill();
    placeSheet();
}

QStringList PickerSheet::listedValues() const
{
    QStringList values;
    // Asked relative to the sheet, so the answer is right even while the sheet itself is not on
    // screen.
    if (noMatches_->isVisibleTo(this))
        return values;
    for (int i = 0; i < list_->count(); ++i)
        values << list_->item(i)->data(Qt::UserRole).toString();
    return values;
}

void PickerSheet::refill()
{
    // This deletes the old items, so no item pointer may be kept across a refill.
    list_->clear();
    const std::vector<PickerOption> shown = RegistrationLocaleOptions::filter(options_, search_->text());
    const QIcon check = MaterialIcon::icon(WizardLook::glyph("check"), AuthScaffold::primaryColorFor(this), 18);
    // Rows without the mark keep its room, so that every label starts at the same place.
    QPixmap room(check.pixmap(18).size());
    room.fill(Qt::transparent);
    const QIcon blank(room);
    QListWidgetItem* current = nullptr;
    for (const PickerOption& option : shown) {
        // Passing the list as parent appends the item and hands over its ownership; adding it
        // again is not needed.
        auto* item = new QListWidgetItem(option.label, list_);
        item->setData(Qt::UserRole, option.value);
        item->setIcon(blank);
        // The mark follows the value given at opening. When the search filters that option out, no
        // row is marked and the list is not scrolled.
        if (option.value == selected_) {
            item->setIcon(check);
            item->setSelected(true);
            current = item;
        }
    }
    if (current)
        list_->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    // The cast relies on the constructor putting the list directly into a widget with a stacked
    // layout; change both together.
    auto* stack = static_cast<QStackedLayout*>(list_->parentWidget()->layout());
    stack->setCurrentWidget(shown.empty() ? static_cast<QWidget*>(noMatches_) : list_);
}

void PickerSheet::placeSheet()
{
    if (QWidget* window = parentWidget())
        setGeometry(window->rect());
    // In a 1000 by 800 window the panel is 640 by 576 at (180, 224); in one 400 wide it takes the
    // full width at x 0.
    const int height = int(this->height() * 0.72);
    const int width = std::min(this->width(), 640);
    panel_->setGeometry((this->width() - width) / 2, this->height() - height, width, height);
}

bool PickerSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeSheet();
    return QWidget::eventFilter(watched, event);
}

void PickerSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 90));
}

void PickerSheet::mousePressEvent(QMouseEvent* event)
{
    // A press on a bare part of the panel can travel up to here, so the position decides: only one
    // outside the panel dismisses. Both are in the sheet's coordinates.
    if (!panel_->geometry().contains(event->position().toPoint()))
        finish(nullptr);
}

void PickerSheet::keyPressEvent(QKeyEvent* event)
{
    // The search field leaves Escape unhandled, so it arrives here even while the user is typing.
    if (event->key() == Qt::Key_Escape) {
        finish(nullptr);
        return;
    }
    QWidget::keyPressEvent(event);
}

// A null pointer means dismissed. An option whose value is an empty string therefore still counts
// as a choice.
void PickerSheet::finish(const QString* value)
{
    if (finished_)
        return;
    // Set before emitting, so that a receiver causing another call to finish cannot trigger a
    // second signal.
    finished_ = true;
    if (value)
        Q_EMIT chosen(*value);
    else
        Q_EMIT dismissed();
    // Closing comes after the signal, so receivers still find the sheet open. Its deletion is
    // deferred to the event loop, which lets the list's own signal handler return first.
    close();
}

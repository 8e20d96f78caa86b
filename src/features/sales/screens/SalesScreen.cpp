/*
 * Shows the sales as a list that can be searched, narrowed by due date or date range, and opened
 * one by one. The search text, tag, filter and range are members; user actions change them and
 * then redraw the chips, the rows or both from them. A reload sends these values to the
 * repository, and its answer fills the model. Typing only narrows the rows already loaded, while
 * Return, a new filter, a new range or a pull asks again. Loads may overlap, so each carries a
 * generation number and only the newest may change the screen.
 */
#include "features/sales/screens/SalesScreen.h"

#include "core/providers/AppProviders.h"
#include "core/stores/StoreProvider.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopBoundedField.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/ListStates.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/PullToRefresh.h"
#include "core/widgets/showPosDateRangePicker.h"
#include "core/providers/SignedInCompany.h"
#include "features/sales/SaleDisplay.h"
#include "features/sales/SaleListModel.h"
#include "features/sales/screens/SaleDetailScreen.h"
#include "features/sales/widgets/SaleRowDelegate.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Used when a failure brings no text of its own: an exception without a message, one of another
// type, or a screen that has no repository.
const QString SalesScreen::fallbackError = QStringLiteral("Could not load sales.");
// The status is tested first, so a result that has one is reported by its number, for example "the
// server answered with an error (503)." Only without a status does it matter whether an answer
// came but could not be read.
QString SalesScreen::deviceNote(const SaleListResult& result)
{
    const QString shown = QStringLiteral("Showing recent sales saved on this device: ");
    if (result.failedStatus)
        return shown + QStringLiteral("the server answered with an error (%1).").arg(*result.failedStatus);
    if (result.unreadable)
        return shown + QStringLiteral("the server's answer could not be read.");
    return shown + QStringLiteral("the server could not be reached.");
}
// The order is the order of the chips on screen, and renderChips finds the key of a chip by its
// position here. The same texts go into the request and into the model's narrowing, so they are
// more than names for the interface.
const QStringList SalesScreen::filterKeys = {QStringLiteral("all"),         QStringLiteral("overdue"),
                                             QStringLiteral("due_today"),   QStringLiteral("due_7_days"),
                                             QStringLiteral("due_15_days"), QStringLiteral("custom_date")};

namespace {

constexpr char16_t kSearch = 0xe8b6;
constexpr char16_t kClose = 0xe5cd;
constexpr char16_t kTag = 0xe9ef;
constexpr char16_t kInfo = 0xe88e;

// The label points to a string literal, so the struct can be returned by value without owning any
// text.
struct ChipLook {
    const char* label;
    char16_t icon; // 0: none
    std::optional<QColor> accent; // none: the theme's primary
};

// A key that is not listed gets the look of "All": no icon and the theme's primary colour.
ChipLook chipLook(const QString& key)
{
    if (key == u"overdue")
        return {"Overdue", 0xe001, QColor(0xEF, 0x44, 0x44)};
    if (key == u"due_today")
        return {"Due Today", 0xe8b5, QColor(0xF5, 0x9E, 0x0B)};
    if (key == u"due_7_days")
        return {"Due in 7 Days", 0xe916, std::nullopt};
    if (key == u"due_15_days")
        return {"Due in 15 Days", 0xe935, std::nullopt};
    if (key == u"custom_date")
        return {"Date Filter", 0xebcc, std::nullopt};
    return {"All", 0, std::nullopt};
}

// The stores are asked only once the providers, the API client and the preferences are all
// present. If one is missing, or no store is chosen, the request carries no store id.
std::optional<int> currentStoreId()
{
    const AppProviders* providers = AppProviders::current();
    if (!providers || !providers->api() || !providers->preferences())
        return std::nullopt;
    const std::optional<StoreBranch>& store = providers->stores().currentStore();
    return store ? std::optional<int>(store->id) : std::nullopt;
}

// The colour is read from the theme when the label is made and then stays in its style sheet.
QLabel* headerLabel(const QString& text, QWidget* parent, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new PlainLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    label->setFont(f);
    label->setAlignment(align);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().secondaryText().name()));
    return label;
}

} // namespace

// Builds the widgets and takes over the initial tag and filter, but sends nothing: the first
// request waits for showEvent, so a screen that is never shown costs no traffic.
SalesScreen::SalesScreen(std::optional<QString> initialTag, std::optional<QString> initialDueFilter, QWidget* parent)
    : QWidget(parent), money_(signedInMoney())
{
    setObjectName(QStringLiteral("salesScreen"));
    // Without an API client the repository stays empty, and load then reports the fallback error
    // instead of sending a request.
    if (ApiClient* api = AppProviders::currentApi())
        repository_.emplace(*api);
    const AppTheme theme = currentTheme();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageTitleBar(QStringLiteral("Sales"), this));

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 12, 16, 0);
    bodyColumn->setSpacing(12);

    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("salesSearchField"));
    search_->setPlaceholderText(QStringLiteral("Search sale #, customer or item"));
    search_->addAction(MaterialIcon::themed(kSearch, ThemeInk::secondaryText, 20), QLineEdit::LeadingPosition);
    clearAction_ = search_->addAction(MaterialIcon::themed(kClose, ThemeInk::secondaryText, 18), QLineEdit::TrailingPosition);
    clearAction_->setObjectName(QStringLiteral("salesSearchClear"));
    clearAction_->setToolTip(QStringLiteral("Clear"));
    clearAction_->setVisible(false);
    // textEdited fires for the user's typing only, not for setText or clear. Text set by the code
    // therefore does not run onTyped, which would drop the tag.
    connect(search_, &QLineEdit::textEdited, this, &SalesScreen::onTyped);
    // Typing narrows just the loaded rows; Return is what sends the text to the server.
    connect(search_, &QLineEdit::returnPressed, this, &SalesScreen::reload);
    // clear() does not reach onTyped, so the query and the tag are reset by hand before the reload
    // reads them.
    connect(clearAction_, &QAction::triggered, this, [this] {
        search_->clear();
        query_.clear();
        tag_.reset();
        reload();
    });
    bodyColumn->addWidget(new DesktopBoundedField(search_, 420));

    // The filter chips, in one row that scrolls sideways when the window is narrow.
    auto* chipsArea = new QScrollArea;
    chipsArea->setObjectName(QStringLiteral("salesFilterChips"));
    chipsArea->setFrameShape(QFrame::NoFrame);
    chipsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsArea->setWidgetResizable(true);
    // A chip of 36 and the margins of 2 above and below need 40, which leaves 18 for the sideways
    // scroll bar when it appears.
    chipsArea->setFixedHeight(58);
    auto* chipsRow = new QWidget;
    chipsRow->setObjectName(QStringLiteral("salesFilterChipsRow"));
    auto* chipsLayout = new QHBoxLayout(chipsRow);
    chipsLayout->setContentsMargins(0, 2, 0, 2);
    chipsLayout->setSpacing(8);
    for (const QString& key : filterKeys) {
        auto* chip = new QPushButton(chipsRow);
        chip->setObjectName(QStringLiteral("salesFilter_") + key);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumHeight(36);
        // A click has already toggled the checkable chip when this runs, so both paths call
        // renderChips to set the checked state from filter_ again. The date chip does not choose
        // its filter directly, because that filter takes effect only once a range has been picked.
        connect(chip, &QPushButton::clicked, this, [this, key] {
            if (key == u"custom_date")
                startDetached(pickDateRange(), "SalesScreen date range");
            else
                chooseFilter(key);
        });
        chipsLayout->addWidget(chip);
        // Has to stay in the order of filterKeys, as renderChips pairs the two by index.
        chips_.push_back(chip);
    }
    chipsLayout->addStretch(1);
    chipsArea->setWidget(chipsRow);
    bodyColumn->addWidget(chipsArea);

    auto* tagRow = new QHBoxLayout;
    tagChip_ = new QPushButton;
    tagChip_->setObjectName(QStringLiteral("salesTagChip"));
    tagChip_->setCursor(Qt::PointingHandCursor);
    tagChip_->setToolTip(QStringLiteral("Remove"));
    tagChip_->setIcon(MaterialIcon::themed(kTag, ThemeInk::primary, 18));
    tagChip_->setLayoutDirection(Qt::LeftToRight);
    tagChip_->setStyleSheet(QStringLiteral("QPushButton#salesTagChip { border: 1px solid %1; border-radius: 16px;"
                                           " padding: 4px 12px; background: transparent; color: %2; }")
                                .arg(theme.border().name(), theme.strongText().name()));
    connect(tagChip_, &QPushButton::clicked, this, &SalesScreen::clearTag);
    tagRow->addWidget(tagChip_);
    tagRow->addStretch(1);
    bodyColumn->addLayout(tagRow);

    note_ = new PlainLabel;
    note_->setObjectName(QStringLiteral("salesDeviceNote"));
    note_->setWordWrap(true);
    const StatusPalette status = theme.statusPalette();
    note_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 8px 12px; }")
                             .arg(status.warningContainer.name(), status.onWarningContainer.name()));
    bodyColumn->addWidget(note_);
    Q_UNUSED(kInfo);

    // The callback starts a fresh load from the current search and filter, just as a pull does.
    states_ = new ListStates(QStringLiteral("sales"), QStringLiteral("No sales found."), [this] { reload(); });
    states_->errorView()->setMessage(fallbackError);

    listPage_ = new QWidget(states_);
    listPage_->setObjectName(QStringLiteral("salesListPage"));
    auto* listColumn = new QVBoxLayout(listPage_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    header_ = new QWidget(listPage_);
    header_->setObjectName(QStringLiteral("salesTableHeader"));
    header_->setFixedHeight(40);
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(16, 0, 16, 0);
    headerRow->setSpacing(0);
    const char* titles[] = {"SALE #", "CUSTOMER", "DATE", "STATUS", "AMOUNT"};
    // Each title gets the stretch that the row delegate uses for its column, and only the amount
    // is right-aligned. A column added or moved here has to change in the delegate too, or the
    // titles no longer stand above their values.
    for (int i = 0; i < 5; ++i) {
        headerRow->addWidget(headerLabel(QString::fromLatin1(titles[i]), header_,
                                         i == 4 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter),
                             SaleRowDelegate::weights[i]);
    }
    // Keeps the space that the chevron takes at the end of a row, so the amount title ends where
    // the amounts do.
    headerRow->addSpacing(SaleRowDelegate::chevronWidth);
    header_->setStyleSheet(QStringLiteral("QWidget#salesTableHeader { border-bottom: 1px solid %1; }").arg(theme.border().name()));
    // Asks Qt to paint the style sheet's box, here the bottom border, for this plain widget.
    header_->setAttribute(Qt::WA_StyledBackground);
    listColumn->addWidget(header_);

    model_ = new SaleListModel(this);
    list_ = new QListView(listPage_);
    list_->setObjectName(QStringLiteral("salesList"));
    list_->setModel(model_);
    // The view measures one row and uses its size for the rest, which keeps long lists quick. It
    // holds only while the rows share one height.
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    // Mouse moves then reach the view without a pressed button, which hover effects depend on.
    list_->setMouseTracking(true);
    // Rows are opened rather than selected; the clicked signal still arrives without a selection.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->viewport()->setCursor(Qt::PointingHandCursor);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Refers to the model, so the model has to be made first.
    delegate_ = new SaleRowDelegate(*model_, money_, list_);
    list_->setItemDelegate(delegate_);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { openSale(index.row()); });
    listColumn->addWidget(list_, 1);
    states_->setContent(listPage_);
    bodyColumn->addWidget(states_, 1);

    auto* pull = new PullToRefresh(list_, this);
    connect(pull, &PullToRefresh::refreshRequested, this, &SalesScreen::reload);

    column->addWidget(new DesktopContentArea(body, 1400, 32, this), 1);

    // The tag is trimmed and kept as given for the chip and the field, but lowercased for the
    // search: " VIP " gives the tag "VIP" and the query "vip". A tag of blanks counts as none.
    if (const QString t = initialTag.value_or(QString()).trimmed(); !t.isEmpty()) {
        tag_ = t;
        query_ = t.toLower();
        // Does not run onTyped, so the tag just set survives.
        search_->setText(t);
    }
    // Taken over as it comes; with a key outside filterKeys no chip is shown as chosen. An empty
    // or absent one leaves the default filter.
    if (initialDueFilter && !initialDueFilter->isEmpty())
        filter_ = *initialDueFilter;
    renderChips();
    renderRows();
}

SalesScreen::~SalesScreen() = default;

// A clock that has been set replaces the system time, so the day used by the due filters can be
// fixed from outside.
QDate SalesScreen::today() const
{
    return (clock_ ? clock_() : QDateTime::currentDateTime()).date();
}

// Measures the whole window rather than this widget, so side panels and margins do not affect the
// choice between table and plain rows.
bool SalesScreen::showsTable() const { return window()->width() >= DesktopContentArea::desktopWindowWidth; }

void SalesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateLayoutMode();
    // Show events come again whenever the screen returns to view. The flag keeps those from
    // reloading the list; only the first one does.
    if (!started_) {
        started_ = true;
        reload();
    }
}

void SalesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateLayoutMode();
}

void SalesScreen::updateLayoutMode()
{
    const bool table = showsTable();
    header_->setVisible(table);
    // Resize events come in quick succession, so the list is touched only when the width crosses
    // the limit. The reset makes the view lay its rows out again, since sizes measured for the
    // other mode no longer apply.
    if (delegate_->table() != table) {
        delegate_->setTable(table);
        list_->setSpacing(0);
        list_->reset();
    }
}

// Copies the search, filter, range and store into one request, so later changes on screen do not
// affect a load already under way. The loading state is drawn at once, before any answer.
void SalesScreen::reload()
{
    SaleListFilter filter;
    filter.query = query_;
    filter.filter = filter_;
    if (range_) {
        // Both days are given as local midnights. A range from 3 to 5 May gives 3 May 00:00 and 5
        // May 00:00, so the end value names the last day by its start, not by its last moment.
        filter.startDate = QDateTime(range_->start, QTime(0, 0));
        filter.endDate = QDateTime(range_->end, QTime(0, 0));
    }
    filter.storeId = currentStoreId();
    loading_ = true;
    failure_.reset();
    renderRows();
    // Raising the number makes any load still running out of date. The filter is moved into the
    // coroutine, which outlives this function and could not hold a reference to the local.
    startDetached(load(++generation_, std::move(filter)), "SalesScreen load");
}

// Fetches once and records either a result or a failure text, then applies it after a single check
// that the screen still exists and wants this answer. Both arguments are taken by value so that
// they live in the coroutine across the await.
QCoro::Task<void> SalesScreen::load(quint64 generation, SaleListFilter filter)
{
    // Becomes null if the screen is destroyed while the request is under way.
    QPointer<SalesScreen> self(this);
    std::optional<SaleListResult> result;
    std::optional<QString> failure;
    if (!repository_) {
        failure = fallbackError;
    } else {
        // The copy lives in the coroutine, so the running request does not depend on a member of a
        // screen that may be closed meanwhile.
        SalesRepository repository = *repository_;
        try {
            // A failed server list normally comes back as a result with the device's sales. An
            // exception here means that this fallback failed as well.
            result = co_await repository.fetchSaleList(filter);
        } catch (const ApiException& e) {
            failure = e.message.isEmpty() ? fallbackError : e.message;
        } catch (const std::exception&) {
            failure = fallbackError;
        }
    }
    // Only the last started load speaks for the list.
    if (!self || generation != generation_)
        co_return;
    // Reached only by the newest load. An overtaken one leaves the loading state alone, because
    // the newer request is still to finish or has already set it.
    loading_ = false;
    failure_ = failure;
    // After a failure the model keeps its earlier rows, but renderRows shows the error in their
    // place.
    if (result) {
        fromDevice_ = result->fromDevice;
        note_->setText(deviceNote(*result));
        model_->setSales(std::move(result->sales));
    }
    renderRows();
}

// Works without a request: " INV-12 " becomes "inv-12" and narrows the loaded rows at once. Edited
// text no longer stands for the tag, so the tag goes. During a load the rows stay hidden, and the
// new text is applied when the load ends, because renderRows reads the current query.
void SalesScreen::onTyped(const QString& text)
{
    query_ = text.trimmed().toLower();
    tag_.reset();
    renderChips();
    renderRows();
}

void SalesScreen::clearTag()
{
    tag_.reset();
    query_.clear();
    renderChips();
    reload();
}

void SalesScreen::chooseFilter(const QString& key)
{
    if (key == filter_) {
        renderChips(); // undo the click's own toggle
        return;
    }
    filter_ = key;
    // The range belongs to the date filter alone. Left in place, its dates would be sent along
    // with the newly chosen filter.
    range_.reset();
    renderChips();
    reload();
}

// The filter and the range change together and only after a range was picked; closing the picker
// without one leaves the list as it was. If a range is already set, the picker starts from it.
QCoro::Task<void> SalesScreen::pickDateRange()
{
    QPointer<SalesScreen> self(this);
    // Undoes the toggle from the click before the picker opens, so the date chip does not look
    // chosen while nothing has been decided.
    renderChips();
    const std::optional<DateRange> initial = range_;
    const std::optional<DateRange> picked = co_await showPosDateRangePicker(this, initial);
    // The screen may have gone while the picker was open, so this test comes before any member is
    // touched.
    if (!self || !picked)
        co_return;
    range_ = *picked;
    filter_ = QStringLiteral("custom_date");
    renderChips();
    reload();
}

// Sets the chips, the tag chip and the clear action purely from the members, so it can be called
// after any change and as often as needed.
void SalesScreen::renderChips()
{
    const AppTheme theme = currentTheme();
    const QColor primary = theme.colorScheme().primary;
    QColor neutral = theme.colorScheme().surfaceVariant;
    // The half transparency reaches the style sheet only through the HexArgb form of the colour
    // name used below; the plain name leaves out alpha.
    neutral.setAlphaF(0.5);
    for (size_t i = 0; i < chips_.size(); ++i) {
        QPushButton* chip = chips_[i];
        const QString& key = filterKeys[qsizetype(i)];
        const ChipLook look = chipLook(key);
        const QColor accent = look.accent.value_or(primary);
        const bool selected = key == filter_;
        QString text = QString::fromLatin1(look.label);
        if (key == u"custom_date" && range_)
            text = SaleDisplay::shortDate(range_->start) + QStringLiteral(" - ") + SaleDisplay::shortDate(range_->end);
        chip->setText(text);
        chip->setChecked(selected);
        // Text and icon on the chosen chip's colour in whichever of black and white reads on it.
        const QColor ink = AppTheme::readableOn(accent);
        // The look of "All" has icon 0, so that chip is left without one.
        if (look.icon)
            chip->setIcon(MaterialIcon::icon(look.icon, selected ? ink : accent, 18));
        chip->setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold;"
                                                      " border: 1px solid %1; border-radius: 18px; padding: 0 14px; }")
                                           .arg(accent.name(), ink.name())
                                     : QStringLiteral("QPushButton { background: %1; color: %2; font-weight: normal;"
                                                      " border: 1px solid %3; border-radius: 18px; padding: 0 14px; }")
                                           .arg(neutral.name(QColor::HexArgb), theme.strongText().name(),
                                                theme.border().name()));
    }
    tagChip_->setVisible(tag_.has_value());
    // A button reads "&" as a shortcut mark, so a tag such as "A&B" has to be escaped to appear in
    // full.
    if (tag_)
        tagChip_->setText(escapeMnemonic(QStringLiteral("Filtered by #") + *tag_ + QStringLiteral("   \u2715")));
    clearAction_->setVisible(!query_.isEmpty());
}

// Picks one of three states in a fixed order: loading first, then a failure, then rows or the
// empty text. The clear action is set here as well, since a reload can change the query without
// redrawing the chips.
void SalesScreen::renderRows()
{
    clearAction_->setVisible(!query_.isEmpty());
    // The note speaks about the rows on screen, so it stays hidden while a load runs or an error
    // is shown, even if the last list came from the device.
    note_->setVisible(!loading_ && !failure_ && fromDevice_);
    if (loading_) {
        states_->showLoading();
        return;
    }
    if (failure_) {
        states_->showError(*failure_);
        return;
    }
    // Applies to the server's list as well as the device's. The day is passed in each time, so due
    // filters follow the date when the screen stays open past midnight.
    model_->narrow(query_, filter_, today());
    states_->showRows(model_->rowCount() > 0);
}

// The row counts within the narrowed list, not the loaded one. An index outside it opens nothing.
void SalesScreen::openSale(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    // The detail screen holds its own sale, so a later reload does not change the open page. It is
    // made without a parent: the nearest navigator gets it, otherwise the root one, and with
    // neither it is deleted here because nobody would own it.
    auto* detail = new SaleDetailScreen(model_->saleAt(row), money_);
    if (AppNavigator* nav = AppNavigator::of(this))
        nav->push(detail);
    else if (AppNavigator* root = AppNavigator::root())
        root->push(detail);
    else
        delete detail;
}

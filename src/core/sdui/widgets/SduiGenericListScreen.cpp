/*
 * Shows one server-described page from the state its controller holds. The first show starts the
 * fetch; after that the controller's changed signal leads to render(), which picks the form,
 * spinner, error or list page. Generation numbers tell render() whether the data is new, so a
 * change of state alone does not refill the list or rebuild a form. The header and the empty view
 * are real widgets laid over rows of the list view, and the delegate learns their heights through
 * widgetRowHeight(). Taps run as detached coroutines that guard the screen with a QPointer, since
 * it can be deleted while a sheet or dialog is open.
 */
#include "core/sdui/widgets/SduiGenericListScreen.h"

#include "core/api/ApiClient.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiGenericListController.h"
#include "core/sdui/SduiGenericListModel.h"
#include "core/sdui/widgets/SduiDynamicFormSheet.h"
#include "core/sdui/widgets/SduiItemDetailSheet.h"
#include "core/sdui/widgets/SduiRecordCardDelegate.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/NativeScreenHooks.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Icon code points from Unicode's private use area: they have a shape only in a font that defines
// them, so they go through MaterialIcon and not into ordinary label text.
constexpr char16_t searchGlyph = 0xe8b6;
constexpr char16_t searchOffGlyph = 0xea76;
constexpr char16_t clearGlyph = 0xe5cd;
// Size of a metric card in pixels. The card is fixed at this size, so its texts are elided to
// widths worked out from metricWidth.
constexpr int metricWidth = 190;
constexpr int metricHeight = 100;

// The size and weight are set on the QFont and not in the style sheet, so callers can measure text
// with the label's font() before setting it. QColor::name() gives #rrggbb, so a colour's alpha
// does not reach the style sheet.
QLabel* listLabel(const QString& text, int pixelSize, bool bold, const QColor& colour, QWidget* parent)
{
    auto* out = new PlainLabel(text, parent);
    QFont font = out->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    out->setFont(font);
    out->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return out;
}

} // namespace

// title_ takes its copy in the initialiser list, before the body moves `title` into the
// controller, so givenTitle() keeps what the caller passed even when the page's shown title comes
// from the controller. No fetch is started here; that waits for the first showEvent().
SduiGenericListScreen::SduiGenericListScreen(QString route, std::optional<QString> title, ApiClient* api, QWidget* parent)
    : QWidget(parent), title_(title)
{
    setObjectName(QStringLiteral("sduiGenericListScreen"));
    controller_ = new SduiGenericListController(std::move(route), std::move(title), api, this);
    model_ = new SduiGenericListModel(this);

    // The page takes the theme's palette, so it is drawn in the page colour of the theme in effect.
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    titleBar_ = new PageTitleBar(controller_->title(), this);
    titleBar_->setObjectName(QStringLiteral("genericListTitle"));
    column->addWidget(titleBar_);

    searchRow_ = new QWidget(this);
    auto* searchLayout = new QHBoxLayout(searchRow_);
    searchLayout->setContentsMargins(16, 8, 16, 8);
    search_ = new QLineEdit(searchRow_);
    search_->setObjectName(QStringLiteral("genericListSearch"));
    search_->setMinimumHeight(44);
    search_->addAction(MaterialIcon::themed(searchGlyph, ThemeInk::secondaryText, 20), QLineEdit::LeadingPosition);
    clear_ = new QToolButton(searchRow_);
    clear_->setObjectName(QStringLiteral("genericListClear"));
    clear_->setIcon(MaterialIcon::themed(clearGlyph, ThemeInk::secondaryText, 20));
    clear_->setToolTip(QStringLiteral("Clear"));
    clear_->setAutoRaise(true);
    clear_->hide();
    searchLayout->addWidget(search_, 1);
    searchLayout->addWidget(clear_);
    column->addWidget(searchRow_);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { controller_->setSearchText(text); });
    connect(clear_, &QToolButton::clicked, this, [this] {
        // Without the blocker, clear() would emit textChanged and run setSearchText() with an
        // empty text just before clearSearch(), so one click would reach the controller twice.
        const QSignalBlocker quiet(search_);
        search_->clear();
        controller_->clearSearch();
    });

    body_ = new QStackedWidget(this);
    spinner_ = new LoadingIndicator(body_);
    spinner_->setObjectName(QStringLiteral("genericListSpinner"));
    // The retry callback is held by the error view, not by a connection that Qt would cut, so it
    // checks through a QPointer that the controller still exists.
    QPointer<SduiGenericListController> controller(controller_);
    error_ = new ErrorView(QString(), [controller] {
        if (controller)
            controller->refresh();
    }, body_);
    error_->setObjectName(QStringLiteral("genericListError"));

    list_ = new QListView(body_);
    list_->setObjectName(QStringLiteral("genericListView"));
    list_->setModel(model_);
    // The delegate paints records itself but cannot know the height of the widgets laid over the
    // header and empty rows, so it asks the screen for those.
    delegate_ = new SduiRecordCardDelegate([this](int row) { return widgetRowHeight(row); }, list_);
    list_->setItemDelegate(delegate_);
    // Scrolling by pixels lets a row be partly scrolled out; by whole items, a tall header or
    // empty view would jump past in one step.
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->verticalScrollBar()->setSingleStep(24);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    // Row heights depend on the viewport's width, so the view must lay its rows out again when it
    // is resized.
    list_->setResizeMode(QListView::Adjust);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; outline: none; }"));
    // Clicks also arrive for rows that are not records, such as the header's, so the kind is
    // checked before an item is read from the model. The coroutine is detached because a signal
    // handler cannot wait for it.
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (model_->kind(index.row()) == SduiGenericListModel::Kind::Record)
            startDetached(handleItemTap(model_->item(index.row())), "SduiGenericListScreen.handleItemTap");
    });

    // An empty host for the server-described form. It stays in the stack for good, while render()
    // replaces the form inside it.
    formPage_ = new QWidget(body_);
    formLayout_ = new QVBoxLayout(formPage_);
    formLayout_->setContentsMargins(0, 0, 0, 0);

    body_->addWidget(spinner_);
    body_->addWidget(error_);
    body_->addWidget(list_);
    body_->addWidget(formPage_);
    column->addWidget(body_, 1);

    // Connected once the widgets exist, since render() touches the title bar, the search row and
    // the stack without null checks. The direct call below then shows the controller's state
    // before any signal has come.
    connect(controller_, &SduiGenericListController::changed, this, &SduiGenericListScreen::render);
    applyTheme();
    render();
}

void SduiGenericListScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The application's palette changes with the theme: what is coloured by hand follows it.
    if (event->type() != QEvent::PaletteChange || restyling_ || !search_)
        return;
    // Restyling sets style sheets and builds widgets, which can raise further palette changes; the
    // flag stops one that arrives meanwhile from starting the work again. The test of search_
    // above covers events that come before the constructor has made the field.
    restyling_ = true;
    applyTheme();
    if (header_)
        rebuildHeader();
    // The header and the empty view have their colours written into style sheets and pixmaps when
    // they are built, so they are built anew. A leftover empty view is passed over once the list
    // has records.
    if (emptyView_ && model_->recordCount() == 0)
        rebuildEmptyView();
    restyling_ = false;
}

// Sets again the colours that a palette change does not reach because they are fixed in style
// sheets. The error text is found by its object name inside ErrorView; when no such label exists,
// it is left as it is.
void SduiGenericListScreen::applyTheme()
{
    const AppTheme theme = currentTheme();
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                                          " border-radius: 12px; padding: 0 10px; font-size: 14px; }"
                                          "QLineEdit:focus { border-color: %4; }")
                               .arg(theme.inputFill().name(), theme.strongText().name(), theme.border().name(),
                                    SduiGenericListController::green().name()));
    // A failed load reads as an error: its text in the theme's error colour.
    if (auto* message = error_->findChild<QLabel*>(QStringLiteral("errorViewMessage")))
        message->setStyleSheet(QStringLiteral("color:%1;").arg(theme.colorScheme().error.name()));
    // The cards are painted by the delegate and are not widgets, so they take the new colours only
    // when the viewport is repainted.
    list_->viewport()->update();
}

SduiGenericListScreen::~SduiGenericListScreen() = default;

const QString& SduiGenericListScreen::route() const
{
    return controller_->route();
}

void SduiGenericListScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the page comes back into view, for example after a tab
    // change; the flag keeps those from fetching again.
    if (started_)
        return;
    started_ = true;
    startDetached(controller_->fetchData(), "SduiGenericListScreen.fetchData");
}

// Brings the whole page in line with the controller and may be called at any time. The order of
// the tests decides which page wins: a form comes before loading and error, so while isForm()
// holds neither of them covers it, and the list is reached only when none of the three applies.
void SduiGenericListScreen::render()
{
    titleBar_->setTitle(controller_->title());
    const bool form = controller_->isForm();
    searchRow_->setVisible(controller_->showsSearch());
    search_->setPlaceholderText(controller_->searchHint());
    clear_->setVisible(!search_->text().isEmpty());

    if (form) {
        // The form is made again only for a new generation of data. Rebuilding it on each change
        // signal would throw away what the user has typed.
        if (formGeneration_ != controller_->dataGeneration()) {
            formGeneration_ = controller_->dataGeneration();
            delete form_.data();
            QPointer<SduiGenericListController> controller(controller_);
            SduiDynamicFormSheet::Inputs inputs;
            inputs.endpoint = controller_->route();
            inputs.schema = controller_->data();
            inputs.onSaved = [controller] {
                if (controller)
                    controller->refresh();
            };
            inputs.isSheet = false;
            inputs.apiClient = nullptr;
            form_ = new SduiDynamicFormSheet(std::move(inputs), formPage_);
            form_->setObjectName(QStringLiteral("genericListForm"));
            formLayout_->addWidget(form_);
        }
        body_->setCurrentWidget(formPage_);
        return;
    }
    if (controller_->isLoading()) {
        body_->setCurrentWidget(spinner_);
        return;
    }
    if (controller_->error()) {
        error_->setMessage(*controller_->error());
        body_->setCurrentWidget(error_);
        return;
    }
    // Refilling the model and the header is tied to the data generation, so a change signal
    // without new data leaves the rows and header widgets alone. Both generation fields start at
    // -1, meaning nothing has been shown yet.
    if (shownGeneration_ != controller_->dataGeneration()) {
        shownGeneration_ = controller_->dataGeneration();
        // The rows are set before the header is built: the header is attached to a model index,
        // and a view drops its index widgets when its model is reset.
        model_->setItems(controller_->items());
        rebuildHeader();
    }
    // Not tied to the generation: while there are no records, each pass that gets here reads the
    // texts and button from the controller again.
    if (model_->recordCount() == 0)
        rebuildEmptyView();
    body_->setCurrentWidget(list_);
}

// Height of a row covered by a widget: row 0 is the header, and any other row is taken to be the
// empty view, so it must not be asked about records. It returns 0 while the widget does not exist.
int SduiGenericListScreen::widgetRowHeight(int row) const
{
    const QWidget* widget = row == 0 ? header_.data() : emptyView_.data();
    if (!widget)
        return 0;
    const int width = list_->viewport()->width();
    // Wrapped text needs more height in a narrower list, so a widget whose height follows its
    // width is measured at the viewport's width; others give their size hint.
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

// Builds the metrics and action buttons as one widget and lays it over row 0. The header is made
// without a parent because setIndexWidget() hands it to the view, which also deletes the header it
// replaces; header_ is a QPointer for that reason.
void SduiGenericListScreen::rebuildHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("genericListHeader"));
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(16, 8, 16, 6);
    layout->setSpacing(10);
    if (QWidget* metrics = buildMetricsRow())
        layout->addWidget(metrics);
    for (const json::Object& action : controller_->actions())
        layout->addWidget(buildActionButton(action));
    // With neither metrics nor actions the row still exists, so it shrinks to a 4 pixel gap above
    // the first card instead of the usual 14 pixels of margin.
    if (layout->count() == 0)
        layout->setContentsMargins(0, 4, 0, 0);
    const QModelIndex index = model_->index(0, 0);
    list_->setIndexWidget(index, header);
    // header_ must point to the new widget before the remeasure, because widgetRowHeight() reads
    // the height through it.
    header_ = header;
    delegate_->remeasure(index);
}

// Returns null when there are no metrics, so the caller adds no empty strip and can still tell
// that the header has no content.
QWidget* SduiGenericListScreen::buildMetricsRow()
{
    const std::vector<SduiGenericListController::Metric> metrics = controller_->metrics();
    if (metrics.empty())
        return nullptr;
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("genericListMetrics"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The 14 pixels beyond the card height leave room for the horizontal scroll bar, which appears
    // when the cards are wider than the window; vertical scrolling is left to the list.
    scroll->setFixedHeight(metricHeight + 14);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const AppTheme theme = currentTheme();
    for (const SduiGenericListController::Metric& metric : metrics) {
        auto* card = new QFrame(strip);
        card->setObjectName(QStringLiteral("genericListMetric"));
        card->setFixedSize(metricWidth, metricHeight);
        card->setStyleSheet(QStringLiteral("QFrame#genericListMetric { background: %1; border: 1px solid %2;"
                                           " border-radius: 14px; }")
                                .arg(theme.surface().name(), theme.border().name()));
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(14, 12, 14, 12);
        inner->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        QLabel* name = listLabel(QString(), 12, false, theme.secondaryText(), card);
        name->setObjectName(QStringLiteral("genericListMetricLabel"));
        // The label gets what the card leaves beside the icon: 190 less 28 for the two side
        // margins and 32 for the 22 pixel icon, the 8 pixel spacing and 2 to spare, which is 130
        // pixels. The full label stays readable in the tooltip.
        name->setText(QFontMetrics(name->font()).elidedText(metric.label, Qt::ElideRight, metricWidth - 28 - 32));
        name->setToolTip(plainToolTip(metric.label));
        auto* icon = new PlainLabel(card);
        icon->setPixmap(MaterialIcon::pixmap(metric.icon, metric.color, 22));
        icon->setStyleSheet(QStringLiteral("background: transparent;"));
        top->addWidget(name, 1);
        top->addWidget(icon);
        inner->addLayout(top);
        QLabel* value = listLabel(QString(), 22, true, theme.strongText(), card);
        value->setObjectName(QStringLiteral("genericListMetricValue"));
        // The value has its line to itself, so only the margins come off: 190 - 28 = 162 pixels.
        value->setText(QFontMetrics(value->font()).elidedText(metric.value, Qt::ElideRight, metricWidth - 28));
        inner->addWidget(value);
        inner->addStretch(1);
        row->addWidget(card);
    }
    row->addStretch(1);
    scroll->setWidget(strip);
    scroll->setWidgetResizable(true);
    strip->setAutoFillBackground(false);
    // A resizable scroll area stretches the strip to the viewport but not below its minimum width,
    // and this minimum is what makes it scroll. Three cards give 3 * 202 = 606 pixels, enough for
    // the 594 they need with the gaps between them.
    strip->setMinimumWidth(static_cast<int>(metrics.size()) * (metricWidth + 12));
    return scroll;
}

// The button is returned without a parent; adding it to the header's layout gives it one.
QWidget* SduiGenericListScreen::buildActionButton(const json::Object& action)
{
    auto* button = new QPushButton(SduiAction::textOr(action, "label", QStringLiteral("Action")));
    button->setObjectName(QStringLiteral("genericListAction"));
    button->setIcon(MaterialIcon::icon(SduiGenericListController::iconFor(json::find(action, "icon")), Qt::white, 20));
    button->setMinimumHeight(46);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: #10B981; color: white; border: none; border-radius: 12px;"
                                         " font-size: 14px; font-weight: 600; padding: 0 16px; }"
                                         "QPushButton:hover { background: #0EA271; }"
                                         "QPushButton:focus { border: 2px solid #A7F3D0; }"));
    // The lambda keeps its own copy of the action, since the reference passed in belongs to the
    // controller's list and need not last until the click.
    QPointer<SduiGenericListScreen> self(this);
    connect(button, &QPushButton::clicked, this, [self, action] {
        if (self)
            startDetached(self->handleAction(action), "SduiGenericListScreen.handleAction");
    });
    return button;
}

// Builds the view shown when there are no records and lays it over the row where the first record
// would be. As with the header, the list view takes ownership and deletes the view it replaces,
// and emptyView_ is set before the remeasure that reads its height.
void SduiGenericListScreen::rebuildEmptyView()
{
    const SduiGenericListController::EmptyView texts = controller_->emptyView();
    const AppTheme theme = currentTheme();
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("genericListEmptyView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(32, 48, 32, 32);
    layout->setSpacing(10);
    auto* icon = new PlainLabel(view);
    icon->setPixmap(MaterialIcon::pixmap(searchOffGlyph, theme.secondaryText(), 56));
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    layout->addWidget(icon);
    QLabel* title = listLabel(texts.title, 18, true, theme.strongText(), view);
    title->setObjectName(QStringLiteral("genericListEmptyTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    QLabel* description = listLabel(texts.description, 14, false, theme.secondaryText(), view);
    description->setObjectName(QStringLiteral("genericListEmptyDescription"));
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    description->setVisible(!texts.description.isEmpty());
    layout->addWidget(description);
    if (texts.buttonLabel) {
        auto* button = new QPushButton(escapeMnemonic(*texts.buttonLabel), view);
        button->setObjectName(QStringLiteral("genericListEmptyAction"));
        button->setMinimumHeight(40);
        button->setStyleSheet(QStringLiteral("QPushButton { background: #10B981; color: white; border: none;"
                                             " border-radius: 10px; padding: 0 20px; font-weight: 600; }"));
        QPointer<SduiGenericListScreen> self(this);
        // The action is asked for at the click and not when the button is built, so it fits the
        // controller's state at that moment. When there is none, the click does nothing.
        connect(button, &QPushButton::clicked, this, [self] {
            if (!self)
                return;
            if (std::optional<json::Object> action = self->controller_->emptyViewAction())
                startDetached(self->handleAction(std::move(*action)), "SduiGenericListScreen.handleAction");
        });
        layout->addWidget(button, 0, Qt::AlignHCenter);
    }
    const QModelIndex index = model_->index(SduiGenericListModel::firstRecordRow, 0);
    list_->setIndexWidget(index, view);
    emptyView_ = view;
    delegate_->remeasure(index);
}

// ---- taps ---------------------------------------------------------------------------------------------------

QCoro::Task<void> SduiGenericListScreen::handleItemTap(json::Object item)
{
    // Taken before the first co_await: the screen can be deleted while the coroutine is suspended,
    // and afterwards `this` may be touched only if this pointer is still set.
    QPointer<SduiGenericListScreen> self(this);
    const json::Object* action = json::asObject(json::find(item, "action"));
    // A record's own action runs directly only when the record has no "action_target" key. With
    // that key, or without an action object, the tap opens the detail sheet.
    if (!json::find(item, "action_target") && action) {
        // `action` points into `item`, so the object is copied before it is moved on;
        // handleAction() takes it by value and keeps it in its own coroutine frame.
        json::Object own = *action;
        co_await handleAction(std::move(own));
        co_return;
    }
    QPointer<SduiGenericListController> controller(controller_);
    std::function<void()> refresh = [controller] {
        if (controller)
            controller->refresh();
    };
    co_await SduiItemDetailSheet::show(this, std::move(item), std::move(refresh));
    // Refreshes after the sheet closes however it was closed, in addition to any refresh the sheet
    // itself asks for through the callback.
    if (self)
        self->controller_->refresh();
}

// Chooses by the action's type, compared in lower case: "dialog", then "action_sheet" or
// "modal_form", and a short notice for everything else, including a missing type. The target keeps
// its case.
QCoro::Task<void> SduiGenericListScreen::handleAction(json::Object action)
{
    QPointer<SduiGenericListScreen> self(this);
    const QString type = SduiAction::textOr(action, "type").toLower();
    const QString target = SduiAction::textOr(action, {"target", "endpoint"});
    if (type == u"dialog") {
        const NativeScreenHooks::ClockInDialog& clockIn = NativeScreenHooks::current().clockInDialog;
        // The dialog comes from a hook that may not be set, and it opens for targets containing
        // "pos_pin" or "clock". Any other dialog action ends here without a notice.
        if (clockIn && (target.contains(QLatin1String("pos_pin")) || target.contains(QLatin1String("clock")))) {
            co_await clockIn(self.data(), nullptr);
            if (self)
                self->controller_->refresh();
        }
        co_return;
    }
    if (type == u"action_sheet" || type == u"modal_form") {
        QPointer<SduiGenericListController> controller(controller_);
        SduiDynamicFormSheet::Inputs inputs;
        inputs.endpoint = target;
        inputs.onSaved = [controller] {
            if (controller)
                controller->refresh();
        };
        inputs.isSheet = true;
        co_await SduiDynamicFormSheet::show(this, std::move(inputs));
        // Reached once the sheet is closed, whether or not something was saved; `self` is tested
        // because the page may have gone while the sheet was open.
        if (self)
            self->controller_->refresh();
        co_return;
    }
    // Fallback for the remaining types: it names the action by its label, or shows "Action:
    // Triggered" when there is none, and changes nothing in the list.
    showSnackBar(this, QStringLiteral("Action: ") + SduiAction::textOr(action, "label", QStringLiteral("Triggered")));
}

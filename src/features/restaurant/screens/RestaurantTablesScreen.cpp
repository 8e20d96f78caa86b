/*
 * Shows the dining floors with their table cards and runs the edits made on them. A read from the
 * repository fills the floor list, and the page is then rebuilt as a whole from that list and the
 * loading and failed flags. An edit asks its question in a sheet or dialog, packs one repository
 * call into a small task and hands it to change(), which either shows the failure or reads
 * everything again. Coroutines that use the screen after a wait hold a QPointer to it and test it
 * first, because the screen can be destroyed meanwhile.
 */
#include "features/restaurant/screens/RestaurantTablesScreen.h"

#include "core/api/ApiException.h"
#include "core/models/CompanyModel.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/FloatingActionButton.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PullToRefresh.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/TextLabel.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "core/providers/SignedInCompany.h"
#include "features/auth/widgets/WrapLayout.h"
#include "features/restaurant/RestaurantRepository.h"
#include "features/restaurant/screens/QrStandDialog.h"
#include "features/restaurant/screens/RestaurantOrderScreen.h"
#include "features/restaurant/widgets/TableCard.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kMore = 0xe5d4;   // more_vert
constexpr char16_t kQr = 0xef6b;     // qr_code

QLabel* tableText(const QString& value, QWidget* parent, int pixelSize = 14, bool bold = false)
{
    QLabel* label = makeTextLabel(value, pixelSize, bold ? QFont::Bold : QFont::Normal, currentTheme().strongText(), parent);
    return label;
}

// The pointer form of dynamic_cast gives null for other exception types instead of throwing, so
// those fall through to their what() text, read as UTF-8.
QString failureText(const std::exception& error)
{
    if (const auto* api = dynamic_cast<const ApiException*>(&error))
        return api->message;
    return QString::fromUtf8(error.what());
}

// The frame of the screen's small dialogs: a title, the inputs, and the buttons at the bottom right.
struct DialogFrame {
    // The pointers are only lent: the widgets and layouts belong to the Qt object tree under the
    // frame, so the struct can be copied and dropped freely.
    QWidget* content;
    QVBoxLayout* inputs;
    QHBoxLayout* buttons;
};

// Builds the empty shell that labelledField and dialogButton then fill. Both append, so the order
// of the calls is the order on screen: Cancel before Save puts Cancel on the left.
DialogFrame dialogFrame(QWidget* frame, const QString& title, const QString& objectName)
{
    auto* content = new QWidget(frame);
    content->setObjectName(objectName);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    column->addWidget(tableText(title, content, 18, true));
    auto* inputs = new QVBoxLayout;
    inputs->setSpacing(8);
    column->addLayout(inputs);
    auto* buttons = new QHBoxLayout;
    // The leading stretch takes the free width, which keeps the buttons added later at the right.
    buttons->addStretch(1);
    column->addLayout(buttons);
    return {content, inputs, buttons};
}

QLineEdit* labelledField(const DialogFrame& dialog, const QString& label, const QString& value, const QString& name)
{
    dialog.inputs->addWidget(tableText(label, dialog.content, 12));
    auto* field = new QLineEdit(value, dialog.content);
    field->setObjectName(name);
    field->setMinimumHeight(36);
    dialog.inputs->addWidget(field);
    return field;
}

QPushButton* dialogButton(const DialogFrame& dialog, const QString& label, const QString& name)
{
    auto* button = new QPushButton(label, dialog.content);
    button->setObjectName(name);
    button->setMinimumHeight(34);
    dialog.buttons->addWidget(button);
    return button;
}

// The first of each pair is the value stored and sent, the second the text shown. The vector is
// built on the first call and lasts until the program ends, so handing out a reference is fine.
const std::vector<std::pair<QString, QString>>& statusChoices()
{
    static const std::vector<std::pair<QString, QString>> choices{
        {QStringLiteral("available"), QStringLiteral("Available")},
        {QStringLiteral("occupied"), QStringLiteral("Occupied")},
        {QStringLiteral("reserved"), QStringLiteral("Reserved")},
        {QStringLiteral("billed"), QStringLiteral("Billed")},
    };
    return choices;
}

} // namespace

// Both public constructors end in the private one that takes a pointer, so the screen is set up in
// one place whether or not there is an API client.
RestaurantTablesScreen::RestaurantTablesScreen(QWidget* parent) : RestaurantTablesScreen(AppProviders::currentApi(), parent, NoApi{}) {}

RestaurantTablesScreen::RestaurantTablesScreen(ApiClient& api, QWidget* parent)
    : RestaurantTablesScreen(&api, parent, NoApi{})
{
}

// A null client leaves repository_ empty. The screen is still built; reload() then ends in the
// error page, and the order and edit steps test for the empty repository before using it.
RestaurantTablesScreen::RestaurantTablesScreen(ApiClient* api, QWidget* parent, NoApi)
    : QWidget(parent), repository_(api ? std::make_unique<RestaurantRepository>(*api) : nullptr)
{
    setObjectName(QStringLiteral("restaurantTablesScreen"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PageTitleBar(QStringLiteral("Tables"), this);
    QToolButton* more = bar->addAction(kMore, QStringLiteral("More"), QStringLiteral("tablesMenuButton"));
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("tablesMenu"));
    menu_->addAction(QStringLiteral("New Takeaway Order"), this,
                     [this] { startDetached(startOrder(QStringLiteral("takeaway")), "RestaurantTablesScreen takeaway"); });
    menu_->addAction(QStringLiteral("New Delivery Order"), this,
                     [this] { startDetached(startOrder(QStringLiteral("delivery")), "RestaurantTablesScreen delivery"); });
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Add Floor / Area"), this,
                     [this] { startDetached(addFloor(), "RestaurantTablesScreen add floor"); });
    more->setMenu(menu_);
    // Instant popup makes a press open the menu directly, so the button needs no click handler of
    // its own.
    more->setPopupMode(QToolButton::InstantPopup);
    column->addWidget(bar);

    stack_ = new QStackedWidget(this);
    loadingView_ = new LoadingIndicator(stack_);
    // The order of the pages matters: loading is index 0, the error 1 and the scroll area 2, and
    // render() selects the last one by its number.
    stack_->addWidget(loadingView_);
    error_ = new ErrorView(QStringLiteral("Could not load tables."),
                           [this] { startDetached(reload(), "RestaurantTablesScreen retry"); }, stack_);
    error_->setObjectName(QStringLiteral("tablesError"));
    stack_->addWidget(error_);
    auto* scroll = new QScrollArea(stack_);
    scroll->setObjectName(QStringLiteral("tablesBody"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    body_ = new QWidget(scroll);
    bodyColumn_ = new QVBoxLayout(body_);
    bodyColumn_->setContentsMargins(16, 12, 16, 88);
    bodyColumn_->setSpacing(10);
    scroll->setWidget(body_);
    stack_->addWidget(scroll);
    column->addWidget(stack_, 1);
    auto* pull = new PullToRefresh(scroll, this);
    connect(pull, &PullToRefresh::refreshRequested, this,
            [this] { startDetached(reload(), "RestaurantTablesScreen refresh"); });

    // It is a child of the screen and is put in no layout here; render() decides when it is
    // visible.
    add_ = new FloatingActionButton(glyph::add, QStringLiteral("Add Table"), this);
    add_->setObjectName(QStringLiteral("tablesAddTable"));
    connect(add_, &QPushButton::clicked, this,
            [this] { startDetached(editTable(std::nullopt), "RestaurantTablesScreen add table"); });
    // render() uses the button, the stack and the body column, so it may run only after all of
    // them have been created.
    render();
    startDetached(reload(), "RestaurantTablesScreen load");
}

RestaurantTablesScreen::~RestaurantTablesScreen() = default;

// Takes the first text that is not empty: the trade name, then the company's name, then a fixed
// text. The fixed text also covers the case where no company is signed in, when the pointer is
// null.
QString RestaurantTablesScreen::businessName()
{
    if (const CompanyModel* company = signedInCompany()) {
        if (!company->tradeName.isEmpty())
            return company->tradeName;
        if (!company->name.isEmpty())
            return company->name;
    }
    return QStringLiteral("Restaurant Business");
}

// Reads all floors and redraws. Calls may overlap, for instance a pull to refresh during the first
// load, and each carries a number so that only the latest may change the state.
QCoro::Task<void> RestaurantTablesScreen::reload()
{
    // If the first load holds 1 and a refresh raises the counter to 2, the first answer finds 1
    // against 2 and leaves without touching anything. The loading page then stays until read 2 is
    // done.
    const int generation = ++generation_;
    loading_ = true;
    failed_ = false;
    render();
    QPointer<RestaurantTablesScreen> self(this);
    // Being optional, this keeps a failed read apart from a restaurant without floors: no value
    // leads to the error page, an empty vector to the invitation to add a floor.
    std::optional<std::vector<DiningFloorModel>> floors;
    try {
        // Throwing inside the try sends a missing client down the same path as a failed request,
        // so there is one error page for both.
        if (!repository_)
            throw std::runtime_error("no API client");
        floors = co_await repository_->fetchFloors();
    } catch (const std::exception& e) {
        qDebug() << "RestaurantTablesScreen.reload error:" << e.what();
    }
    // A newer read overtook this one: its answer wins.
    if (!self || generation != generation_)
        co_return;
    loading_ = false;
    failed_ = !floors;
    // After a failure the previous list stays in floors_, although the error page is shown in its
    // place.
    if (floors)
        floors_ = std::move(*floors);
    render();
    // Emitted after a failed read too, but not by a read that was overtaken, so it marks the end
    // of loading and not its success.
    Q_EMIT loaded();
}

// Picks the page from the state, with loading tested before failure. The body is rebuilt from
// nothing each time, so no widget in it has to be updated in place.
void RestaurantTablesScreen::render()
{
    // A table is added to a floor, so the button stays hidden until a read has succeeded and
    // brought at least one.
    add_->setVisible(!loading_ && !failed_ && !floors_.empty());
    if (loading_) {
        stack_->setCurrentWidget(loadingView_);
        return;
    }
    if (failed_) {
        stack_->setCurrentWidget(error_);
        return;
    }
    stack_->setCurrentIndex(2);
    // Without this, every reload would add a second set of floors below the first.
    clearLayout(bodyColumn_);
    const AppTheme theme = currentTheme();
    if (floors_.empty()) {
        // One part of stretch above and two below place the invitation in the upper part of the
        // page: 300 px to spare become 100 above and 200 below.
        bodyColumn_->addStretch(1);
        QLabel* none = tableText(QStringLiteral("No floors yet."), body_, 15);
        none->setObjectName(QStringLiteral("tablesEmpty"));
        none->setAlignment(Qt::AlignCenter);
        bodyColumn_->addWidget(none);
        auto* first = new QPushButton(QStringLiteral("Add your first floor"), body_);
        first->setObjectName(QStringLiteral("tablesAddFirstFloor"));
        first->setMinimumHeight(40);
        connect(first, &QPushButton::clicked, this, [this] { startDetached(addFloor(), "RestaurantTablesScreen first floor"); });
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(first);
        row->addStretch(1);
        bodyColumn_->addLayout(row);
        bodyColumn_->addStretch(2);
        return;
    }
    for (const DiningFloorModel& floor : floors_) {
        auto* header = new QHBoxLayout;
        header->addWidget(tableText(floor.name, body_, 16, true));
        header->addStretch(1);
        auto* remove = new QToolButton(body_);
        remove->setObjectName(QStringLiteral("floorDelete_") + floor.id);
        remove->setAutoRaise(true);
        remove->setToolTip(QStringLiteral("Delete floor"));
        remove->setIcon(MaterialIcon::themed(glyph::trash, ThemeInk::secondaryText, 20));
        // The floor is copied into the handler, since the click comes long after this loop and a
        // reload replaces the vector that the loop's reference points into. The table cards below
        // copy their table for the same reason.
        connect(remove, &QToolButton::clicked, this,
                [this, floor] { startDetached(deleteFloor(floor), "RestaurantTablesScreen delete floor"); });
        header->addWidget(remove);
        bodyColumn_->addLayout(header);
        auto* cards = new QWidget(body_);
        cards->setObjectName(QStringLiteral("floorTables_") + floor.id);
        auto* wrap = new WrapLayout(cards, 10, 10);
        for (const DiningTableModel& table : floor.tables) {
            auto* card = new TableCard(
                table, [this, table] { startDetached(openTable(table), "RestaurantTablesScreen open table"); },
                [this, table] { startDetached(showTableActions(table), "RestaurantTablesScreen table actions"); }, cards);
            wrap->addWidget(card);
        }
        bodyColumn_->addWidget(cards);
    }
    // Takes up the height left over, so a short list stays at the top instead of spreading out.
    bodyColumn_->addStretch(1);
}

// Opens the order pad of the table and waits until it is closed. The pad gets this screen's
// repository by reference; ownership stays here.
QCoro::Task<void> RestaurantTablesScreen::openTable(DiningTableModel table)
{
    AppNavigator* navigator = AppNavigator::of(this);
    if (!navigator || !repository_)
        co_return;
    QPointer<RestaurantTablesScreen> self(this);
    const QVariant result = co_await navigator->pushForResult(
        new RestaurantOrderScreen(*repository_, table, QStringLiteral("dine_in")));
    // Only a valid, true result leads to a new read. A pad closed without a result, or with
    // nothing changed, leaves the page as it is.
    if (self && result.isValid() && result.toBool())
        co_await reload();
}

QCoro::Task<void> RestaurantTablesScreen::startOrder(QString serviceType)
{
    AppNavigator* navigator = AppNavigator::of(this);
    if (!navigator || !repository_)
        co_return;
    QPointer<RestaurantTablesScreen> self(this);
    // Works like openTable(), but with no table, so the service type alone says what kind of order
    // it is.
    const QVariant result =
        co_await navigator->pushForResult(new RestaurantOrderScreen(*repository_, std::nullopt, serviceType));
    if (self && result.isValid() && result.toBool())
        co_await reload();
}

// The common end of every edit: runs the action, then shows its failure or reads the floors again.
// The action is taken by value on purpose of lifetime: the captures of a lambda coroutine live in
// the lambda object, not in the coroutine's frame, and this copy keeps them alive until the
// awaited call has finished.
QCoro::Task<void> RestaurantTablesScreen::change(std::function<QCoro::Task<void>()> action)
{
    QPointer<RestaurantTablesScreen> self(this);
    std::optional<QString> failure;
    try {
        // The callers capture the raw repository pointer without testing it. This check comes
        // before the action runs, so a null one is never dereferenced.
        if (!repository_)
            throw std::runtime_error("no API client");
        co_await action();
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    if (!self)
        co_return;
    // The text was only stored in the handler, because the screen must be known to exist before a
    // snack bar is shown on it. There is no reload here, so the page keeps the list it had.
    if (failure) {
        showSnackBar(this, *failure, snackColors::failure());
        co_return;
    }
    // The whole list is read again instead of patching floors_, so the page shows what the server
    // now holds.
    co_await reload();
}

QCoro::Task<void> RestaurantTablesScreen::addFloor()
{
    QPointer<RestaurantTablesScreen> self(this);
    const AdaptiveSheetBuilder builder = [](QWidget* frame) -> QWidget* {
        const DialogFrame dialog = dialogFrame(frame, QStringLiteral("Add Floor / Area"), QStringLiteral("addFloorDialog"));
        QLineEdit* name = labelledField(dialog, QStringLiteral("Name (e.g. Main Hall, Patio)"), QString(),
                                        QStringLiteral("addFloorName"));
        QPushButton* cancel = dialogButton(dialog, QStringLiteral("Cancel"), QStringLiteral("addFloorCancel"));
        QPushButton* add = dialogButton(dialog, QStringLiteral("Add"), QStringLiteral("addFloorAdd"));
        add->setDefault(true);
        QWidget* content = dialog.content;
        // Cancel closes without a value, which the isValid() test below turns into an early end.
        // Add closes with the trimmed text. With content as the context object, the connections
        // end together with the dialog.
        QObject::connect(cancel, &QPushButton::clicked, content, [content] { AdaptiveSheetHost::close(content); });
        QObject::connect(add, &QPushButton::clicked, content,
                         [content, name] { AdaptiveSheetHost::close(content, name->text().trimmed()); });
        return content;
    };
    const QVariant answer = co_await showAdaptiveSheet(this, builder, std::nullopt, std::nullopt, 420);
    if (!self || !answer.isValid())
        co_return;
    const QString name = answer.toString().trimmed();
    // A name made only of blanks is empty after trimming, so pressing Add on it saves nothing and
    // shows no message.
    if (name.isEmpty())
        co_return;
    RestaurantRepository* repo = repository_.get();
    const std::function<QCoro::Task<void>()> save = [repo, name]() -> QCoro::Task<void> { co_await repo->saveFloor(name); };
    co_await change(save);
}

// The floor is taken by value because the coroutine runs on past the click, and a reload in the
// meantime replaces the page whose button held the first copy.
QCoro::Task<void> RestaurantTablesScreen::deleteFloor(DiningFloorModel floor)
{
    QPointer<RestaurantTablesScreen> self(this);
    const bool confirmed = co_await ConfirmDialog::ask(
        this, QStringLiteral("Delete \"%1\"?").arg(floor.name),
        QStringLiteral("Tables on this floor will need to be reassigned or deleted separately."), QStringLiteral("Delete"));
    if (!self || !confirmed)
        co_return;
    RestaurantRepository* repo = repository_.get();
    const QString id = floor.id;
    const std::function<QCoro::Task<void>()> remove = [repo, id]() -> QCoro::Task<void> { co_await repo->deleteFloor(id); };
    co_await change(remove);
}

// One form serves both cases: without a table it adds one, with a table it edits that one. The
// form's answer comes back as a map in which number and capacity are always present, while floor
// and status are there only when an entry was selected.
QCoro::Task<void> RestaurantTablesScreen::editTable(std::optional<DiningTableModel> table)
{
    QPointer<RestaurantTablesScreen> self(this);
    // The form works on its own copy, so a reload that replaces floors_ while it is being built or
    // shown cannot pull the list away.
    const std::vector<DiningFloorModel> floors = floors_;
    const AdaptiveSheetBuilder builder = [table, floors](QWidget* frame) -> QWidget* {
        const bool editing = table.has_value();
        const DialogFrame dialog = dialogFrame(frame, editing ? QStringLiteral("Edit Table") : QStringLiteral("Add Table"),
                                               QStringLiteral("tableFormDialog"));
        QLineEdit* number = labelledField(dialog, QStringLiteral("Table Number"), editing ? table->tableNumber : QString(),
                                          QStringLiteral("tableFormNumber"));
        QLineEdit* capacity = labelledField(dialog, QStringLiteral("Seating Capacity"),
                                            QString::number(editing ? table->seatingCapacity : 4),
                                            QStringLiteral("tableFormCapacity"));
        // The hint only suggests a digit keypad to on-screen keyboards and rejects nothing, which
        // is why the text is parsed with a fallback after the dialog.
        capacity->setInputMethodHints(Qt::ImhDigitsOnly);
        dialog.inputs->addWidget(tableText(QStringLiteral("Floor / Area"), dialog.content, 12));
        auto* floorBox = new QComboBox(dialog.content);
        floorBox->setObjectName(QStringLiteral("tableFormFloor"));
        // The name is what the box shows; the id travels with it as item data and is what the form
        // returns.
        for (const DiningFloorModel& floor : floors)
            floorBox->addItem(floor.name, floor.id);
        // Starts on the first floor, or on no entry (-1) when there are none. An edited table
        // moves the selection to its own floor if that id is in the list; if it is not, findData()
        // gives -1 and the first floor stays selected.
        int floorIndex = floors.empty() ? -1 : 0;
        if (editing && table->diningFloorId) {
            const int at = floorBox->findData(*table->diningFloorId);
            if (at >= 0)
                floorIndex = at;
        }
        floorBox->setCurrentIndex(floorIndex);
        dialog.inputs->addWidget(floorBox);
        // Stays null when adding, so the save handler has to test it before reading a status.
        QComboBox* statusBox = nullptr;
        if (editing) {
            dialog.inputs->addWidget(tableText(QStringLiteral("Status"), dialog.content, 12));
            statusBox = new QComboBox(dialog.content);
            statusBox->setObjectName(QStringLiteral("tableFormStatus"));
            for (const auto& [value, label] : statusChoices())
                statusBox->addItem(label, value);
            const QString current = table->status.isEmpty() ? QStringLiteral("available") : table->status;
            // An empty status counts as available. A value outside the four choices gives -1: the
            // box then shows no selection, the answer carries no status, and saveTable() receives
            // an empty optional.
            statusBox->setCurrentIndex(statusBox->findData(current));
            dialog.inputs->addWidget(statusBox);
        }
        QPushButton* cancel = dialogButton(dialog, QStringLiteral("Cancel"), QStringLiteral("tableFormCancel"));
        QPushButton* save = dialogButton(dialog, QStringLiteral("Save"), QStringLiteral("tableFormSave"));
        save->setDefault(true);
        QWidget* content = dialog.content;
        QObject::connect(cancel, &QPushButton::clicked, content, [content] { AdaptiveSheetHost::close(content); });
        // The captured inputs are children of content, and content is also the context object, so
        // this handler cannot run after they are gone.
        QObject::connect(save, &QPushButton::clicked, content, [content, number, capacity, floorBox, statusBox] {
            QVariantMap answer;
            answer[QStringLiteral("number")] = number->text().trimmed();
            answer[QStringLiteral("capacity")] = capacity->text().trimmed();
            if (floorBox->currentIndex() >= 0)
                answer[QStringLiteral("floor")] = floorBox->currentData().toString();
            if (statusBox && statusBox->currentIndex() >= 0)
                answer[QStringLiteral("status")] = statusBox->currentData().toString();
            AdaptiveSheetHost::close(content, answer);
        });
        return content;
    };
    const QVariant answer = co_await showAdaptiveSheet(this, builder, std::nullopt, std::nullopt, 440);
    if (!self || !answer.isValid())
        co_return;
    const QVariantMap form = answer.toMap();
    const QString number = form.value(QStringLiteral("number")).toString();
    // A table needs a number; without one the form ends here and nothing is sent.
    if (number.isEmpty())
        co_return;
    bool whole = false;
    // toInt() reports failure for an empty text, for 4.5 or for letters, and the capacity then
    // becomes 4, the same number the form proposes for a new table. A text such as 6 passes as it
    // is.
    int capacity = form.value(QStringLiteral("capacity")).toString().toInt(&whole);
    if (!whole)
        capacity = 4;
    std::optional<QString> floorId;
    if (form.contains(QStringLiteral("floor")))
        floorId = form.value(QStringLiteral("floor")).toString();
    std::optional<QString> status;
    std::optional<QString> id;
    // Id and status are filled only for an edit. For a new table both stay empty, so the call
    // carries no id of an existing table.
    if (table) {
        id = table->id;
        if (form.contains(QStringLiteral("status")))
            status = form.value(QStringLiteral("status")).toString();
    }
    RestaurantRepository* repo = repository_.get();
    const std::function<QCoro::Task<void>()> save = [repo, number, floorId, capacity, status, id]() -> QCoro::Task<void> {
        co_await repo->saveTable(number, floorId, capacity, status, id);
    };
    co_await change(save);
}

// Asks first, then goes through change() with the id alone, the same way as deleteFloor().
QCoro::Task<void> RestaurantTablesScreen::deleteTable(DiningTableModel table)
{
    QPointer<RestaurantTablesScreen> self(this);
    const bool confirmed = co_await ConfirmDialog::ask(this, QStringLiteral("Delete table %1?").arg(table.tableNumber),
                                                       QStringLiteral("This cannot be undone."), QStringLiteral("Delete"));
    if (!self || !confirmed)
        co_return;
    RestaurantRepository* repo = repository_.get();
    const QString id = table.id;
    const std::function<QCoro::Task<void>()> remove = [repo, id]() -> QCoro::Task<void> { co_await repo->deleteTable(id); };
    co_await change(remove);
}

// The sheet only returns a word for the chosen entry, and the work starts after it has answered.
// That way the next dialog is opened from this coroutine and not from inside a button of a sheet
// that is closing.
QCoro::Task<void> RestaurantTablesScreen::showTableActions(DiningTableModel table)
{
    QPointer<RestaurantTablesScreen> self(this);
    const AdaptiveSheetBuilder builder = [table](QWidget* frame) -> QWidget* {
        const AppTheme theme = currentTheme();
        auto* content = new QWidget(frame);
        content->setObjectName(QStringLiteral("tableActionsSheet"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(2);
        // Capturing by reference is enough here because the helper is used only while the builder
        // runs. The click handler inside it runs later, so it copies the value and the content
        // pointer.
        const auto entry = [&](char16_t icon, const QString& label, const QString& value, const QColor& colour) {
            // Button text treats an ampersand as a shortcut marker; escaping the label keeps one
            // visible as a plain character.
            auto* button = new QPushButton(MaterialIcon::icon(icon, colour, 20), escapeMnemonic(label), content);
            button->setObjectName(QStringLiteral("tableAction_") + value);
            button->setFlat(true);
            button->setMinimumHeight(44);
            button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 12px; color: %1; font-size: 14px; }")
                                      .arg(colour.name()));
            QObject::connect(button, &QPushButton::clicked, content, [content, value] { AdaptiveSheetHost::close(content, value); });
            column->addWidget(button);
        };
        entry(kQr, QStringLiteral("QR Stand"), QStringLiteral("qr"), theme.bodyText());
        entry(glyph::edit, QStringLiteral("Edit table"), QStringLiteral("edit"), theme.bodyText());
        entry(glyph::trash, QStringLiteral("Delete table"), QStringLiteral("delete"), theme.colorScheme().error);
        return content;
    };
    const QVariant choice = co_await showAdaptiveSheet(this, builder, std::nullopt, std::nullopt, 360);
    // Closing the sheet without a choice gives an invalid value and ends here.
    if (!self || !choice.isValid())
        co_return;
    const QString value = choice.toString();
    // Each step is awaited, so the table held in this frame stays alive until the chosen dialog is
    // done.
    if (value == u"qr")
        co_await showQrStand(table);
    else if (value == u"edit")
        co_await editTable(table);
    else if (value == u"delete")
        co_await deleteTable(table);
}

QCoro::Task<void> RestaurantTablesScreen::showQrStand(DiningTableModel table)
{
    // The business name is read when the dialog opens, so it follows the company signed in at that
    // time. Nothing of the screen is used after the wait, so no QPointer is kept.
    co_await QrStandDialog::open(this, table, businessName());
}

/*
 * Builds the customer picker: a search field and an add button above a stack of pages for loading,
 * error, list, empty and the quick-add form. pick() opens the sheet and waits for its result,
 * which choose() supplies from a clicked row or from the form's callback. reload() starts load(),
 * which fills the list and hands over to applyFilter(), the function that typing calls too.
 * lastListState_ remembers the page the list side wants, so loading and filtering go on behind an
 * open form.
 */
#include "features/pos/screens/CustomerPickerSheet.h"

#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/customers/CustomersRepository.h"
#include "features/pos/widgets/QuickAddCustomerForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr char16_t kPersonAdd = 0xe7fe;
constexpr char16_t kClose = 0xe5cd;
constexpr char16_t kPerson = 0xe7fd;
constexpr int kCustomerRole = Qt::UserRole + 1;
} // namespace

CustomerPickerSheet::CustomerPickerSheet(CustomersRepository& repository, QWidget* parent)
    : QWidget(parent), repository_(repository)
{
    setObjectName(QStringLiteral("customerPickerSheet"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(16, 0, 16, 0);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("customerSearchField"));
    search_->setPlaceholderText(QStringLiteral("Search customers"));
    search_->addAction(MaterialIcon::themed(glyph::search, ThemeInk::secondaryText, 20), QLineEdit::LeadingPosition);
    search_->setMinimumHeight(40);
    top->addWidget(search_, 1);
    add_ = new QToolButton(this);
    add_->setObjectName(QStringLiteral("customerAddToggle"));
    add_->setToolTip(QStringLiteral("Add new customer"));
    add_->setFixedSize(40, 40);
    add_->setIconSize(QSize(22, 22));
    add_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 20px; }")
                            .arg(theme.colorScheme().primary.name()));
    top->addWidget(add_);
    column->addLayout(top);

    auto* body = new QWidget(this);
    stack_ = new QStackedLayout(body);
    loading_ = new LoadingIndicator(body);
    stack_->addWidget(loading_);
    error_ = new ErrorView(QStringLiteral("Could not load customers."), [this] { reload(); }, body);
    error_->setObjectName(QStringLiteral("customerPickerError"));
    stack_->addWidget(error_);

    list_ = new QListWidget(body);
    list_->setObjectName(QStringLiteral("customerList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setIconSize(QSize(36, 36));
    list_->setUniformItemSizes(true);
    list_->setStyleSheet(QStringLiteral("QListWidget::item { padding: 6px 12px; }"));
    stack_->addWidget(list_);

    empty_ = new QWidget(body);
    empty_->setObjectName(QStringLiteral("customerPickerEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch();
    auto* none = new PlainLabel(QStringLiteral("No customers found."), empty_);
    none->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(none);
    emptyColumn->addSpacing(8);
    auto* create = new QPushButton(MaterialIcon::themed(kPersonAdd, ThemeInk::primary, 18),
                                   QStringLiteral("Create new customer"), empty_);
    create->setObjectName(QStringLiteral("createNewCustomerButton"));
    create->setProperty("variant", QStringLiteral("text"));
    emptyColumn->addWidget(create, 0, Qt::AlignHCenter);
    emptyColumn->addStretch();
    stack_->addWidget(empty_);

    formPage_ = new QScrollArea(body);
    static_cast<QScrollArea*>(formPage_)->setWidgetResizable(true);
    static_cast<QScrollArea*>(formPage_)->setFrameShape(QFrame::NoFrame);
    stack_->addWidget(formPage_);
    column->addWidget(body, 1);

    // The query is lowered once here and applyFilter() lowers the names to match. Text typed
    // during a load waits in query_ and takes effect when load() calls applyFilter().
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        query_ = text.toLower();
        applyFilter();
    });
    connect(add_, &QToolButton::clicked, this, [this] { setShowQuickAdd(!showsQuickAdd()); });
    connect(create, &QPushButton::clicked, this, [this] { setShowQuickAdd(true); });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int index = item->data(kCustomerRole).toInt();
        if (index >= 0 && index < int(customers_.size()))
            choose(customers_[std::size_t(index)]);
    });
    // form_ is still null, so this call only sets the add icon and returns before it touches the
    // stack.
    setShowQuickAdd(false);
    lastListState_ = loading_;
    stack_->setCurrentWidget(loading_);
    reload();
}

QCoro::Task<std::optional<CustomerModel>> CustomerPickerSheet::pick(QWidget* context, CustomersRepository& repository)
{
    CustomersRepository* repo = &repository;
    const AdaptiveSheetBuilder builder = [repo](QWidget* frame) -> QWidget* {
        return new CustomerPickerSheet(*repo, frame);
    };
    const QVariant result = co_await showAdaptiveSheet(context, builder);
    // A sheet closed without a customer leaves a QVariant that does not convert to CustomerModel;
    // that becomes none.
    if (!result.canConvert<CustomerModel>())
        co_return std::nullopt;
    co_return result.value<CustomerModel>();
}

QCoro::Task<std::optional<CustomerModel>> CustomerPickerSheet::pick(QWidget* context)
{
    const AppProviders* providers = AppProviders::current();
    if (!providers || !providers->api())
        co_return std::nullopt;
    // The repository lives in this coroutine's frame until the inner pick() completes. Returning
    // the inner task without co_await would destroy it while the sheet still holds a reference to
    // it.
    CustomersRepository repository(*providers->api(), providers->database());
    co_return co_await pick(context, repository);
}

// Reads the names from Qt::UserRole because the text of a row may also carry a phone. The result
// is empty while another page is in front, even if list_ still holds rows.
QStringList CustomerPickerSheet::shownNames() const
{
    QStringList names;
    if (stack_->currentWidget() != list_)
        return names;
    for (int i = 0; i < list_->count(); ++i) {
        if (!list_->item(i)->isHidden())
            names << list_->item(i)->data(Qt::UserRole).toString();
    }
    return names;
}

// form_ doubles as the open flag behind showsQuickAdd(). The icon is set before the early return,
// so a call that changes nothing still draws it, which the constructor relies on.
void CustomerPickerSheet::setShowQuickAdd(bool show)
{
    const QColor onPrimary = currentTheme().colorScheme().onPrimary;
    add_->setIcon(MaterialIcon::icon(show ? kClose : kPersonAdd, onPrimary, 22));
    if (show == showsQuickAdd())
        return;
    auto* scroll = static_cast<QScrollArea*>(formPage_);
    if (show) {
        QPointer<CustomerPickerSheet> self(this);
        form_ = new QuickAddCustomerForm(repository_, [self](const CustomerModel& created) {
            if (self)
                self->choose(created);
        });
        scroll->setWidget(form_);
        stack_->setCurrentWidget(formPage_);
    } else {
        // The form's fields go with it: opening it again starts empty.
        if (QWidget* old = scroll->takeWidget())
            old->deleteLater();
        // Must be cleared before applyFilter() runs, since that switches the page only when
        // showsQuickAdd() is false.
        form_ = nullptr;
        stack_->setCurrentWidget(lastListState_ ? lastListState_ : loading_);
        applyFilter();
    }
}

void CustomerPickerSheet::reload()
{
    // Raised before load() starts, because load() copies the number ahead of its first wait. If a
    // first load holds 1 and a retry raises the counter to 2, the first finds 1 != 2 when it
    // resumes and drops its result.
    ++generation_;
    lastListState_ = loading_;
    if (!showsQuickAdd())
        stack_->setCurrentWidget(loading_);
    startDetached(load(), "CustomerPickerSheet.load");
}

QCoro::Task<void> CustomerPickerSheet::load()
{
    QPointer<CustomerPickerSheet> self(this);
    const int generation = generation_;
    // Stays empty when the fetch throws, which keeps a failed load apart from a successful one
    // with no customers.
    std::optional<std::vector<CustomerModel>> loaded;
    try {
        loaded = co_await repository_.fetchCustomers();
    } catch (const std::exception& e) {
        qDebug() << "CustomerPickerSheet.load error:" << e.what();
    }
    // The sheet may be gone after the wait, so self is tested before the member generation_ is
    // read.
    if (!self || generation != generation_)
        co_return;
    if (!loaded) {
        lastListState_ = error_;
        if (!showsQuickAdd())
            stack_->setCurrentWidget(error_);
        co_return;
    }
    // Rows store their index in customers_, so the vector and the list are replaced together with
    // no wait in between.
    customers_ = std::move(*loaded);
    list_->clear();
    const QIcon avatar = MaterialIcon::themed(kPerson, ThemeInk::primary, 24);
    for (int i = 0; i < int(customers_.size()); ++i) {
        const CustomerModel& c = customers_[std::size_t(i)];
        auto* item = new QListWidgetItem(avatar, c.phone.isEmpty() ? c.name : c.name + u'\n' + c.phone, list_);
        item->setData(Qt::UserRole, c.name);
        item->setData(kCustomerRole, i);
        item->setToolTip(plainToolTip(c.name));
    }
    // Set first because applyFilter() returns at once while the state is loading_ or error_.
    lastListState_ = list_;
    applyFilter();
}

// Hides rows instead of removing them, so stored indexes stay valid and a shorter query can bring
// rows back. The query "an" keeps Joanna and hides Peter. The phone is not searched.
void CustomerPickerSheet::applyFilter()
{
    // The empty page passes this test too; otherwise a query without matches could never lead back
    // to the list.
    if (lastListState_ != list_ && lastListState_ != empty_)
        return;
    int shown = 0;
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        const bool match = query_.isEmpty() || item->data(Qt::UserRole).toString().toLower().contains(query_);
        item->setHidden(!match);
        shown += match ? 1 : 0;
    }
    // With 3 customers and a query matching none, shown is 0 and the empty page is chosen;
    // clearing the query makes it 3 and the list returns. The cast gives both branches one type.
    lastListState_ = shown > 0 ? static_cast<QWidget*>(list_) : empty_;
    if (!showsQuickAdd())
        stack_->setCurrentWidget(lastListState_);
}

void CustomerPickerSheet::choose(const CustomerModel& customer)
{
    AdaptiveSheetHost::close(this, QVariant::fromValue(customer));
}

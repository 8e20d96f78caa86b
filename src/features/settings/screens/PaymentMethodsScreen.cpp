/*
 * Lists the tenant's payment methods as cards and runs the actions on them: add, edit, switch on
 * or off, delete. Clicks start coroutines as detached tasks; each of them, once its change went
 * through, awaits reload, which fetches the list and has showMethods rebuild the cards from it. No
 * action edits the stored list itself. Since the page can be destroyed during a wait, the
 * coroutines check a guarded pointer before they go on using it.
 */
#include "features/settings/screens/PaymentMethodsScreen.h"

#include "core/api/ApiException.h"
#include "core/sdui/widgets/SduiSwitch.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/ClickableFrame.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FloatingActionButton.h"
#include "core/widgets/ListStates.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/settings/widgets/PaymentMethodForm.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kAdd = 0xe145;
constexpr char16_t kDelete = 0xe872;

} // namespace

PaymentMethodsScreen::PaymentMethodsScreen(const SettingsRepository& repository, QWidget* parent)
    : QWidget(parent), repository_(repository)
{
    setObjectName(QStringLiteral("paymentMethodsScreen"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PageTitleBar(QStringLiteral("Payment Methods"), this));

    // The callback lets the state widget ask for a fresh load; it goes through the same reload as
    // the first one.
    states_ = new ListStates(QStringLiteral("paymentMethods"), QStringLiteral("No payment methods yet."),
                             [this] { startDetached(reload(), "PaymentMethodsScreen.reload"); }, this);
    auto* scroll = new QScrollArea(states_);
    scroll->setObjectName(QStringLiteral("paymentMethodsList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    list_ = new QWidget(scroll);
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(16, 12, 16, 88);
    rows_->setSpacing(8);
    scroll->setWidget(list_);
    states_->setContent(scroll);
    layout->addWidget(states_, 1);

    auto* add = new FloatingActionButton(kAdd, QStringLiteral("Add payment method"), this);
    add->setObjectName(QStringLiteral("addPaymentMethod"));
    connect(add, &QAbstractButton::clicked, this,
            [this] { startDetached(openForm(std::nullopt), "PaymentMethodsScreen.openForm"); });

    // Comes last because reload runs at once up to its first wait and already uses states_, which
    // must exist by then.
    startDetached(reload(), "PaymentMethodsScreen.reload");
}

PaymentMethodsScreen::~PaymentMethodsScreen() = default;

// Loads may overlap, and each takes its own number. If load 1 is still out when a switch starts
// load 2, loadNumber_ is 2; load 1 then finds 1 against 2 and ends without showing anything or
// emitting loaded. A failed newest load shows the error and leaves methods_ as it was.
QCoro::Task<void> PaymentMethodsScreen::reload()
{
    const int number = ++loadNumber_;
    states_->showLoading();
    QPointer<PaymentMethodsScreen> self(this);
    SettingsRepository& repository = repository_;
    // Kept aside so that success and failure both pass the check for an outdated load before
    // anything on the page changes.
    std::optional<QString> failure;
    QList<PaymentMethodModel> methods;
    try {
        methods = co_await repository.fetchPaymentMethods();
    } catch (const std::exception& e) {
        failure = errorText(e, QStringLiteral("Could not load payment methods: ") + QString::fromStdString(e.what()));
    }
    // Only the newest load is shown; an older one that finishes late is dropped.
    if (!self || number != loadNumber_)
        co_return;
    if (failure) {
        states_->showError(*failure);
    } else {
        methods_ = methods;
        showMethods();
    }
    // Emitted after the page and methods_ are up to date, so a receiver can read the new list.
    Q_EMIT loaded();
}

// Rebuilds all rows instead of matching old ones to new ones. The layout is emptied first,
// including the stretch at its end, so rows do not pile up; an empty list ends with the empty
// state and no stretch.
void PaymentMethodsScreen::showMethods()
{
    clearLayout(rows_);
    if (methods_.isEmpty()) {
        states_->showEmpty();
        return;
    }
    const AppTheme theme = currentTheme();
    for (const PaymentMethodModel& method : methods_) {
        auto* card = new ClickableFrame(list_);
        card->setObjectName(QStringLiteral("paymentMethod-") + method.id);
        card->setProperty("role", QStringLiteral("card"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 10, 8, 10);
        row->setSpacing(10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new PlainLabel(method.name, card);
        title->setObjectName(QStringLiteral("paymentMethodTitle"));
        QFont bold = title->font();
        bold.setPixelSize(15);
        bold.setWeight(QFont::DemiBold);
        title->setFont(bold);
        texts->addWidget(title);
        // A method without a description shows its code in the second line.
        auto* subtitle = new PlainLabel(method.description.isEmpty() ? method.code : method.description, card);
        subtitle->setObjectName(QStringLiteral("paymentMethodSubtitle"));
        subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        auto* active = new SduiSwitch(card);
        active->setObjectName(QStringLiteral("paymentMethodActive"));
        active->setChecked(method.isActive);
        // The handler holds its own copy of the method, because the list it came from is replaced
        // by the next load. It listens to clicked, which setChecked does not emit, so putting the
        // switch back does not start another toggle.
        connect(active, &QAbstractButton::clicked, this, [this, active, method] {
            // The switch shows the server's state only: it moves when the reloaded list says so.
            active->setChecked(method.isActive);
            startDetached(toggle(method), "PaymentMethodsScreen.toggle");
        });
        row->addWidget(active);
        auto* remove = new QToolButton(card);
        remove->setObjectName(QStringLiteral("paymentMethodDelete"));
        remove->setToolTip(QStringLiteral("Delete"));
        remove->setAutoRaise(true);
        remove->setIcon(MaterialIcon::icon(kDelete, QColor(0xDC, 0x26, 0x26), 20));
        // The local button named remove hides the method of that name, hence the explicit
        // "this->".
        connect(remove, &QToolButton::clicked, this,
                [this, method] { startDetached(this->remove(method), "PaymentMethodsScreen.remove"); });
        row->addWidget(remove);
        // A click on the card opens the form with this method for editing; the add button opens
        // the same form with none.
        card->onClick = [this, method] { startDetached(openForm(method), "PaymentMethodsScreen.openForm"); };
        rows_->addWidget(card);
    }
    // Takes up the spare height, so that a few cards stay at the top instead of being spread out.
    rows_->addStretch(1);
    states_->showContent();
}

QCoro::Task<void> PaymentMethodsScreen::openForm(std::optional<PaymentMethodModel> method)
{
    QPointer<PaymentMethodsScreen> self(this);
    // The builder carries a copy of the repository and of the method, so the form does not depend
    // on this page's members.
    const SettingsRepository repository = repository_;
    AdaptiveSheetBuilder builder = [repository, method](QWidget* frame) {
        return new PaymentMethodForm(repository, method, frame);
    };
    const std::optional<QColor> background;
    const std::optional<int> height;
    const std::optional<int> width = 460;
    const QVariant result = co_await showAdaptiveSheet(this, builder, background, height, width);
    // A sheet that closes without a value gives an invalid QVariant, which reads as false; the
    // list is then not loaded again.
    if (self && result.toBool())
        co_await reload();
}

// Waits twice, for the answer to the question and for the request, and checks the page after each.
// When the server refuses, its message is shown and the list stays as it is, without a reload.
QCoro::Task<void> PaymentMethodsScreen::remove(PaymentMethodModel method)
{
    QPointer<PaymentMethodsScreen> self(this);
    const QString title = QStringLiteral("Delete ") + method.name + QStringLiteral("?");
    const QString text;
    const QString confirm = QStringLiteral("Delete");
    const bool confirmed = co_await ConfirmDialog::ask(this, title, text, confirm);
    // The page is tested first: if it went while the dialog was open, nothing is deleted, even
    // after a confirmation.
    if (!self || !confirmed)
        co_return;
    SettingsRepository& repository = repository_;
    try {
        co_await repository.deletePaymentMethod(method.id);
    } catch (const ApiException& e) {
        if (self)
            showSnackBar(this, e.message);
        co_return;
    }
    if (self)
        co_await reload();
}

// The request carries the id alone and no wanted state, so the new state is known only from the
// reload that follows. After a refusal there is no reload, and the switch, already put back by its
// click handler, still shows the last loaded state.
QCoro::Task<void> PaymentMethodsScreen::toggle(PaymentMethodModel method)
{
    QPointer<PaymentMethodsScreen> self(this);
    SettingsRepository& repository = repository_;
    try {
        co_await repository.togglePaymentMethod(method.id);
    } catch (const ApiException& e) {
        if (self)
            showSnackBar(this, e.message);
        co_return;
    }
    if (self)
        co_await reload();
}

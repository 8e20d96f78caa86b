/*
 * Builds a two-tab form for a shop customer, one tab to sign in and one to register, and passes
 * what was typed to the provider. Each button starts a coroutine that marks its own button busy,
 * copies the field texts, waits for the provider and then acts on the outcome: a failure shows its
 * message and leaves the form open, a sign-in closes the sheet. The sheet may be destroyed during
 * the wait, so both coroutines check a guarded pointer before they touch a widget again.
 */
#include "features/storefront/screens/StorefrontAuthSheet.h"

#include "core/utils/Detached.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/TextLabel.h"
#include "core/widgets/UnderlineTabs.h"
#include "features/storefront/StorefrontProvider.h"
#include "features/storefront/screens/StorefrontScreen.h"
#include "features/storefront/widgets/StorefrontLook.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using StorefrontLook::labelledField;
using StorefrontLook::primaryButton;

namespace {

// Tabs as tall as the page shown, not as the tallest: the sheet opens at the height of the sign-in form
// and grows when the longer registration form is chosen.
class ShownTabHeight : public QTabWidget {
public:
    using QTabWidget::QTabWidget;

    // Both hints start from the base class, which makes room for the largest page, and change only
    // the height. The width stays the same whichever tab is in front.
    QSize sizeHint() const override { return fitted(QTabWidget::sizeHint(), &QWidget::sizeHint); }
    QSize minimumSizeHint() const override { return fitted(QTabWidget::minimumSizeHint(), &QWidget::minimumSizeHint); }

private:
    // Swaps the tallest page's share of the height for the current page's. With a base height of
    // 460 and pages of 220 and 400, showing the shorter one gives 460 - 400 + 220 = 280; the
    // remaining 60 is the tab bar and frame.
    QSize fitted(QSize all, QSize (QWidget::*measure)() const) const
    {
        int tallest = 0;
        for (int i = 0; i < count(); ++i)
            tallest = std::max(tallest, (widget(i)->*measure)().height());
        // Without a current page the two heights are equal and cancel out, so the base hint is
        // returned unchanged.
        const int shown = currentWidget() ? (currentWidget()->*measure)().height() : tallest;
        all.setHeight(all.height() - tallest + shown);
        return all;
    }
};

} // namespace

StorefrontAuthSheet::StorefrontAuthSheet(StorefrontScreen* screen, StorefrontProvider* provider, QWidget* parent)
    : QWidget(parent), screen_(screen), provider_(provider)
{
    setObjectName(QStringLiteral("storefrontAuthSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    tabs_ = new ShownTabHeight(this);
    tabs_->setObjectName(QStringLiteral("storefrontAuthTabs"));
    UnderlineTabs::apply(tabs_);
    tabs_->addTab(buildSignIn(), QStringLiteral("Sign In"));
    tabs_->addTab(buildRegister(), QStringLiteral("Create Account"));
    // As tall as the form shown: tabs ask for all the height they are given, which made the sheet open at
    // the window's full height, mostly empty.
    tabs_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The hints depend on the current page, but a layout keeps the hint it last read. Without this
    // call a tab change would leave the old height in place.
    connect(tabs_, &QTabWidget::currentChanged, tabs_, &QWidget::updateGeometry);
    column->addWidget(tabs_);
}

QWidget* StorefrontAuthSheet::buildSignIn()
{
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setSpacing(6);
    login_ = labelledField(column, tab, QStringLiteral("Email or Phone Number"), QStringLiteral("storefrontLogin"));
    password_ = labelledField(column, tab, QStringLiteral("Password"), QStringLiteral("storefrontPassword"), true);
    column->addSpacing(8);
    signIn_ = primaryButton(QStringLiteral("Sign In"), QStringLiteral("storefrontSignIn"), tab);
    connect(signIn_, &QPushButton::clicked, this, [this] { startDetached(signIn(), "StorefrontAuthSheet.signIn"); });
    // Enter goes through the button's click, so it takes the same path and meets the same busy
    // check as the mouse.
    connect(password_, &QLineEdit::returnPressed, signIn_, &QPushButton::click);
    column->addWidget(signIn_);
    column->addStretch(1);
    return tab;
}

QWidget* StorefrontAuthSheet::buildRegister()
{
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setSpacing(6);
    name_ = labelledField(column, tab, QStringLiteral("Full Name *"), QStringLiteral("storefrontRegisterName"));
    phone_ = labelledField(column, tab, QStringLiteral("Phone Number *"), QStringLiteral("storefrontRegisterPhone"));
    email_ = labelledField(column, tab, QStringLiteral("Email Address (Optional)"), QStringLiteral("storefrontRegisterEmail"));
    newPassword_ = labelledField(column, tab, QStringLiteral("Password *"), QStringLiteral("storefrontRegisterPassword"), true);
    column->addSpacing(8);
    create_ = primaryButton(QStringLiteral("Create Account"), QStringLiteral("storefrontCreateAccount"), tab);
    connect(create_, &QPushButton::clicked, this, [this] { startDetached(registerCustomer(), "StorefrontAuthSheet.register"); });
    column->addWidget(create_);
    column->addStretch(1);
    return tab;
}

QCoro::Task<void> StorefrontAuthSheet::signIn()
{
    // The busy flag doubles as the lock: a second click or Enter while a request is running ends
    // here.
    if (!provider_ || signIn_->isBusy())
        co_return;
    QPointer<StorefrontAuthSheet> self(this);
    QPointer<StorefrontScreen> screen = screen_;
    signIn_->setBusy(true);
    // The texts are read before the wait, so later typing cannot change what this request sends.
    const QString login = login_->text();
    const QString password = password_->text();
    const StorefrontProvider::AccountOutcome outcome = co_await provider_->signIn(login, password);
    // Nothing of the sheet, not even a member, may be read after the wait until this check has
    // passed.
    if (!self)
        co_return;
    signIn_->setBusy(false);
    if (outcome.kind == StorefrontProvider::AccountOutcome::Kind::failed)
        showSnackBar(this, outcome.message, snackColors::failure());
    else if (outcome.kind == StorefrontProvider::AccountOutcome::Kind::signedIn && screen)
        AdaptiveSheetHost::close(this);
}

// Runs the same course as signIn() with the other form's fields and button. The texts go to the
// provider as typed, the email also when it is empty. An outcome that is neither failed nor
// signedIn only frees the button and leaves the form open.
QCoro::Task<void> StorefrontAuthSheet::registerCustomer()
{
    if (!provider_ || create_->isBusy())
        co_return;
    QPointer<StorefrontAuthSheet> self(this);
    QPointer<StorefrontScreen> screen = screen_;
    create_->setBusy(true);
    const QString name = name_->text();
    const QString phone = phone_->text();
    const QString email = email_->text();
    const QString password = newPassword_->text();
    const StorefrontProvider::AccountOutcome outcome = co_await provider_->registerCustomer(name, phone, email, password);
    if (!self)
        co_return;
    create_->setBusy(false);
    if (outcome.kind == StorefrontProvider::AccountOutcome::Kind::failed)
        showSnackBar(this, outcome.message, snackColors::failure());
    else if (outcome.kind == StorefrontProvider::AccountOutcome::Kind::signedIn && screen)
        AdaptiveSheetHost::close(this);
}

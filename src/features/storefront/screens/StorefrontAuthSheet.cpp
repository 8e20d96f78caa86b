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

using StorefrontLook::labelledField;
using StorefrontLook::primaryButton;

StorefrontAuthSheet::StorefrontAuthSheet(StorefrontScreen* screen, StorefrontProvider* provider, QWidget* parent)
    : QWidget(parent), screen_(screen), provider_(provider)
{
    setObjectName(QStringLiteral("storefrontAuthSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("storefrontAuthTabs"));
    UnderlineTabs::apply(tabs_);
    tabs_->addTab(buildSignIn(), QStringLiteral("Sign In"));
    tabs_->addTab(buildRegister(), QStringLiteral("Create Account"));
    column->addWidget(tabs_);
    setMinimumHeight(400);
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
    if (!provider_ || signIn_->isBusy())
        co_return;
    QPointer<StorefrontAuthSheet> self(this);
    QPointer<StorefrontScreen> screen = screen_;
    signIn_->setBusy(true);
    const QString login = login_->text();
    const QString password = password_->text();
    const StorefrontProvider::AccountOutcome outcome = co_await provider_->signIn(login, password);
    if (!self)
        co_return;
    signIn_->setBusy(false);
    if (outcome.kind == StorefrontProvider::AccountOutcome::Kind::failed)
        showSnackBar(this, outcome.message, snackColors::failure());
    else if (outcome.kind == StorefrontProvider::AccountOutcome::Kind::signedIn && screen)
        AdaptiveSheetHost::close(this);
}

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

/*
 * Builds an editable form from the loaded money format and writes it back through the settings
 * repository. The field texts are read when saving starts, while the symbol side is tracked in a
 * member that follows the user's choice in the box. A save checks the input, locks the button,
 * waits for the server and then updates the session's company before touching the widget again.
 * The tab may be destroyed during that wait, so what is needed afterwards is held in locals of the
 * coroutine.
 */
#include "features/settings/widgets/FinancialSettingsTab.h"

#include "core/api/ApiException.h"
#include "core/models/CompanyModel.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/DesktopInputRules.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/inputs/FormTextField.h"
#include "features/auth/AuthProvider.h"
#include "features/settings/SettingsFormRules.h"
#include "features/settings/SettingsRepository.h"
#include "features/settings/screens/PaymentMethodsScreen.h"
#include "features/settings/widgets/SettingsLinkRow.h"
#include "features/settings/widgets/SettingsPageParts.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QLabel>

namespace {

constexpr char16_t kPayments = 0xe8a1; // payment

// The company of the session takes the saved money format at once, so amounts shown from now on use it.
void applyCurrency(const QString& currency, const QString& symbol)
{
    // Without providers or a signed-in session holder there is no company to change, and the call
    // does nothing. The decimals and the symbol side are not carried over here, just the code and
    // the symbol.
    const AppProviders* providers = AppProviders::current();
    AuthProvider* auth = providers ? providers->auth() : nullptr;
    if (!auth)
        return;
    auth->updateCompany([currency, symbol](const CompanyModel& company) {
        CompanyModel changed = company;
        changed.currency = currency;
        changed.currencySymbol = symbol;
        return changed;
    });
}

} // namespace

// symbolPosition_ starts from the loaded value and stays the source for saving; the combo box
// merely displays and changes it.
FinancialSettingsTab::FinancialSettingsTab(SettingsRepository& repository, const FinancialSettings& financial,
                                           QWidget* parent)
    : QWidget(parent), repository_(repository), symbolPosition_(financial.currencySymbolPosition)
{
    setObjectName(QStringLiteral("financialSettingsTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // scrollingColumn hands back its inner layout through this pointer, so it must run before the
    // next line asks the layout for its parent widget.
    QVBoxLayout* column = nullptr;
    outer->addWidget(SettingsPageParts::scrollingColumn(this, QStringLiteral("financialScroll"), column));
    QWidget* body = column->parentWidget();

    currency_ = new FormTextField(QStringLiteral("currencyCode"), QStringLiteral("Currency code (e.g. USD)"), {}, body);
    currency_->input()->setMaxLength(3);
    currency_->setText(financial.currency);
    symbol_ = new FormTextField(QStringLiteral("currencySymbol"), QStringLiteral("Symbol"), {}, body);
    symbol_->setText(financial.currencySymbol);
    auto* first = new QHBoxLayout;
    first->setSpacing(12);
    first->addWidget(currency_, 1);
    first->addWidget(symbol_, 1);
    column->addLayout(first);

    decimals_ = new FormTextField(QStringLiteral("currencyDecimals"), QStringLiteral("Decimal places"), {}, body);
    decimals_->setText(QString::number(financial.currencyDecimals));
    decimals_->setHelper(QStringLiteral("From 0 to %1").arg(SettingsFormRules::maxCurrencyDecimals));
    decimals_->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    position_ = new QComboBox(body);
    position_->setObjectName(QStringLiteral("symbolPosition"));
    position_->addItem(QStringLiteral("Prefix ($10)"), QStringLiteral("prefix"));
    position_->addItem(QStringLiteral("Suffix (10$)"), QStringLiteral("suffix"));
    // "prefix" selects row 0 and "suffix" row 1. Another stored value makes findData return -1:
    // the box is blank, yet symbolPosition_ keeps that value and a save sends it unchanged.
    position_->setCurrentIndex(position_->findData(symbolPosition_));
    // activated fires on a user's choice and not on setCurrentIndex, so filling the box above
    // can't overwrite the loaded value.
    connect(position_, &QComboBox::activated, this, [this](int index) {
        const QString value = position_->itemData(index).toString();
        if (!value.isEmpty())
            symbolPosition_ = value;
    });
    auto* positionBox = new QWidget(body);
    auto* positionColumn = new QVBoxLayout(positionBox);
    positionColumn->setContentsMargins(0, 0, 0, 0);
    positionColumn->setSpacing(4);
    positionColumn->addWidget(FormTextField::caption(QStringLiteral("Symbol position"), positionBox));
    positionColumn->addWidget(position_);
    // The stretch keeps caption and box together at the top when the decimals field beside them is
    // taller because of its helper line.
    positionColumn->addStretch(1);
    auto* second = new QHBoxLayout;
    second->setSpacing(12);
    second->addWidget(decimals_, 1);
    second->addWidget(positionBox, 1);
    column->addLayout(second);

    saveButton_ = new ProgressButton(QStringLiteral("Save financial settings"), body);
    saveButton_->setObjectName(QStringLiteral("saveFinancial"));
    connect(saveButton_, &QPushButton::clicked, this, [this] { startDetached(save(), "FinancialSettingsTab.save"); });
    DesktopInputRules::setEnterAction(this, saveButton_);
    column->addWidget(saveButton_);
    column->addWidget(SettingsPageParts::divider(body));
    auto* methods = new SettingsLinkRow(QStringLiteral("paymentMethodsLink"), kPayments, QStringLiteral("Payment methods"),
                                        QStringLiteral("Manage which payment methods appear at checkout"), body);
    methods->onClick = [this] {
        if (AppNavigator* nav = AppNavigator::of(this))
            nav->push(new PaymentMethodsScreen(repository_));
    };
    column->addWidget(methods);
    column->addStretch(1);
}

// Runs as a coroutine started by the button. Checks come first and return with a message before
// anything is locked, so a refused input leaves the button usable.
QCoro::Task<void> FinancialSettingsTab::save()
{
    if (saving_)
        co_return;
    const QString currency = currency_->text().trimmed();
    const QString decimalsText = decimals_->text();
    if (const std::optional<QString> refusal = SettingsFormRules::financialError(currency, decimalsText)) {
        showSnackBar(this, *refusal, snackColors::failure());
        co_return;
    }
    saving_ = true;
    saveButton_->setBusy(true);
    // The tab can be closed while the request runs; this pointer then turns null, and members must
    // not be read after the wait unless it is still set.
    QPointer<FinancialSettingsTab> self(this);
    SettingsRepository& repository = repository_;
    // The text is converted only after financialError has accepted it.
    const int decimals = SettingsFormRules::decimals(decimalsText);
    const QString symbol = symbol_->text().trimmed();
    const QString position = symbolPosition_;
    try {
        // What was sent is what the server took; an answer without the group must not reset the company.
        co_await repository.updateFinancial(currency, decimals, symbol, position);
        // Done before the check of self on purpose of order: the server has accepted the format,
        // so the session's company changes even if the tab is already gone.
        applyCurrency(currency, symbol);
        if (self)
            showSnackBar(this, QStringLiteral("Financial settings saved."), snackColors::success());
    } catch (const ApiException& e) {
        if (self)
            showSnackBar(this, e.message, snackColors::failure());
    } catch (const std::exception& e) {
        qDebug() << "FinancialSettingsTab.save error:" << e.what();
    }
    // Success and both handled failures meet here, so the button is released in each of these
    // cases as long as the tab exists.
    if (!self)
        co_return;
    saving_ = false;
    saveButton_->setBusy(false);
}

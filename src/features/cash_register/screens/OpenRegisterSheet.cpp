/*
 * Runs the dialog that opens a shift. submit() checks the typed float and hands it, with the
 * trimmed notes, to send(), a detached coroutine that awaits the provider. Success finishes the
 * dialog, and present() returns that result to its caller; failure leaves the dialog open.
 */
#include "features/cash_register/screens/OpenRegisterSheet.h"

#include "core/providers/SignedInCompany.h"
#include "core/utils/Detached.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/cash_register/CashAmounts.h"
#include "features/cash_register/CashRegisterProvider.h"
#include "l10n/AppLocalizations.h"

#include <QLineEdit>

OpenRegisterSheet::OpenRegisterSheet(CashRegisterProvider& provider, QWidget* parent)
    : CashRegisterSheet(provider, QStringLiteral("openRegisterSheet"), AppLocalizations::current().openCashRegister(),
                        AppLocalizations::current().open(), parent)
{
    const AppLocalizations texts = AppLocalizations::current();
    float_ = addField(texts.openingFloatField(), QStringLiteral("registerFloatField"), true);
    // Zero is an accepted float, so a shift without one can be opened with no typing.
    float_->setText(QStringLiteral("0"));
    notes_ = addField(texts.notesOptional(), QStringLiteral("registerNotesField"), false);
}

QCoro::Task<bool> OpenRegisterSheet::present(QWidget* context, CashRegisterProvider& provider)
{
    QPointer<CashRegisterProvider> target(&provider);
    const AdaptiveSheetBuilder builder = [target](QWidget* frame) -> QWidget* {
        // No widget is built if the provider has gone by the time the builder runs.
        return target ? new OpenRegisterSheet(*target, frame) : nullptr;
    };
    const std::optional<int> width = maxWidth;
    const QVariant result = co_await showAdaptiveSheet(context, builder, std::nullopt, std::nullopt, width);
    co_return result.toBool();
}

void OpenRegisterSheet::submit()
{
    // The decimals are asked for at each submit. An amount of 0 passes, while -1 or unreadable
    // text stops here, before any request.
    const std::optional<double> amount = CashAmounts::amount(float_->text(), signedInMinorDecimals());
    if (!amount || *amount < 0) {
        snack(AppLocalizations::current().invalidOpeningBalance());
        return;
    }
    startDetached(send(*amount, notes_->text().trimmed()), "OpenRegisterSheet submit");
}

QCoro::Task<void> OpenRegisterSheet::send(double openingFloat, QString notes)
{
    QPointer<OpenRegisterSheet> self(this);
    QPointer<CashRegisterProvider> target = provider();
    if (!target)
        co_return;
    const bool opened = co_await target->openRegister(openingFloat, std::move(notes));
    // The dialog may have been destroyed during the wait, so this check must come before any use
    // of its members.
    if (!self)
        co_return;
    if (opened)
        self->finish();
    else
        self->reportFailure();
}

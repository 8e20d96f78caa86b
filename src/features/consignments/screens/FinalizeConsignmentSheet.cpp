/*
 * Asks for a payment method and gives the answer through the way the sheet closes. The constructor
 * does all the work: it fills the combo box from methods and connects two buttons that both call
 * AdaptiveSheetHost::close(), one with the chosen code and one without a value.
 */
#include "features/consignments/screens/FinalizeConsignmentSheet.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/PlainLabel.h"
#include "l10n/AppLocalizations.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The order here is the order in the combo box, and the first entry is the one chosen at the
// start, since QComboBox selects the first item added to an empty box.
const QStringList FinalizeConsignmentSheet::methods{QStringLiteral("cash"), QStringLiteral("card"),
                                                    QStringLiteral("bank_transfer"), QStringLiteral("upi")};

FinalizeConsignmentSheet::FinalizeConsignmentSheet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("finalizeConsignmentSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    auto* title = new PlainLabel(QStringLiteral("Finalize to sale"), this);
    QFont f = title->font();
    f.setPixelSize(18);
    f.setBold(true);
    title->setFont(f);
    column->addWidget(title);
    column->addWidget(new PlainLabel(QStringLiteral("Payment method"), this));
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("finalizePaymentMethod"));
    // The translated name is what the user sees and the code is stored as the item's data.
    // Confirming the first row therefore returns "cash" in any language.
    for (const QString& code : methods)
        method_->addItem(AppLocalizations::current().paymentMethodName(code), code);
    column->addWidget(method_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("finalizeCancel"));
    // Declining looks lighter than the action it declines.
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* confirm = new QPushButton(QStringLiteral("Finalize"), this);
    confirm->setObjectName(QStringLiteral("finalizeConfirm"));
    confirm->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    column->addStretch(1);
    connect(cancel, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    // Reads the choice at the moment of the click, and takes the data rather than the visible
    // text.
    connect(confirm, &QPushButton::clicked, this,
            [this] { AdaptiveSheetHost::close(this, method_->currentData().toString()); });
}

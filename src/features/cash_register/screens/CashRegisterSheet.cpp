/*
 * Provides the common frame of the cash register dialogs: a title, a column that derived classes
 * fill with their fields, and the cancel and submit buttons. A click on submit calls the derived
 * class's submit(), which is expected to end in finish() or reportFailure(). The provider's
 * changed() signal keeps the button's busy state in step with the running submission.
 */
#include "features/cash_register/screens/CashRegisterSheet.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "features/cash_register/CashRegisterProvider.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CashRegisterSheet::CashRegisterSheet(CashRegisterProvider& provider, const QString& objectName, const QString& title,
                                     const QString& submitText, QWidget* parent)
    : QWidget(parent), provider_(&provider)
{
    setObjectName(objectName);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 16, 24, 16);
    outer->setSpacing(16);

    auto* heading = new PlainLabel(title, this);
    heading->setObjectName(QStringLiteral("registerSheetTitle"));
    heading->setProperty("role", QStringLiteral("heading"));
    heading->setWordWrap(true);
    QFont font = heading->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    outer->addWidget(heading);

    // Placed empty between title and buttons, so fields that a derived constructor adds later land
    // in the right spot.
    column_ = new QVBoxLayout;
    column_->setSpacing(12);
    outer->addLayout(column_);
    outer->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(AppLocalizations::current().cancel(), this);
    cancel->setObjectName(QStringLiteral("registerSheetCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    cancel->setCursor(Qt::PointingHandCursor);
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Asks the sheet host to close first; when no host does, the sheet closes itself, but only
        // if it is a window of its own.
        if (!AdaptiveSheetHost::close(this) && isWindow())
            close();
    });
    buttons->addWidget(cancel);
    submit_ = new ProgressButton(submitText, this, 18);
    submit_->setObjectName(QStringLiteral("registerSheetSubmit"));
    submit_->setDefault(true);
    connect(submit_, &QPushButton::clicked, this, [this] {
        // Blocks a second submission while one runs. The flag belongs to the provider, so a
        // submission started by another dialog on it counts as well.
        if (provider_ && !provider_->isSubmitting())
            submit();
    });
    buttons->addWidget(submit_);
    outer->addLayout(buttons);

    connect(provider_, &CashRegisterProvider::changed, this, &CashRegisterSheet::followProvider);
    // Called once by hand because the provider may already be submitting when the dialog opens,
    // and no signal would tell of that.
    followProvider();
}

// Adds a caption and its input to the column, in the order of the calls. The caption's object name
// is derived: "registerAmountField" gives "registerAmountFieldCaption".
QLineEdit* CashRegisterSheet::addField(const QString& caption, const QString& objectName, bool amount)
{
    auto* label = new PlainLabel(caption, this);
    label->setObjectName(objectName + QStringLiteral("Caption"));
    auto* field = new QLineEdit(this);
    field->setObjectName(objectName);
    field->setMinimumHeight(40);
    label->setBuddy(field);
    if (amount) {
        // Only a hint for on-screen keyboards. Other text can still be entered, so submit() has to
        // check the amount.
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    auto* pair = new QVBoxLayout;
    pair->setSpacing(6);
    pair->addWidget(label);
    pair->addWidget(field);
    column_->addLayout(pair);
    return field;
}

void CashRegisterSheet::followProvider()
{
    submit_->setBusy(provider_ && provider_->isSubmitting());
}

void CashRegisterSheet::snack(const QString& text) const { showSnackBar(this, text, std::nullopt, 4000); }

void CashRegisterSheet::reportFailure() const
{
    // Without a message from the provider nothing is shown.
    if (provider_ && provider_->submitError())
        snack(*provider_->submitError());
}

void CashRegisterSheet::finish()
{
    // The true is the result that the code awaiting the sheet receives, and it marks success;
    // cancelling passes none.
    if (!AdaptiveSheetHost::close(this, true) && isWindow())
        close();
}

QWidget* CashRegisterSheet::openerWindow() const
{
    // The sheet's own window is the dialog frame, so the opener is the window of that frame's
    // parent. A frame without a parent gives null, which callers have to expect.
    const QWidget* frame = window();
    return frame && frame->parentWidget() ? frame->parentWidget()->window() : nullptr;
}

CashRegisterProvider* CashRegisterSheet::provider() const { return provider_; }

/*
 * Shows one consignment and drives its dispatch, reconciliation and finalisation. load() fetches
 * the model, resets the entered quantities and has rebuild() create the widgets that suit the
 * status; render() only picks the loading, error or content page. Typing goes through the
 * reconciliation object into updateSold(), without a request. The actions are coroutines that
 * share busy_ to keep out a second action, and after each wait they check that the screen still
 * exists before touching its members.
 */
#include "features/consignments/screens/ConsignmentDetailScreen.h"

#include "core/api/ApiException.h"
#include "core/utils/Detached.h"
#include "core/utils/Rounding.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/consignments/screens/FinalizeConsignmentSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

const QString ConsignmentDetailScreen::nothingToBill = QStringLiteral("Nothing to bill — all items are marked returned.");

namespace {

constexpr char16_t kTruck = 0xe558;

// For display only: amounts are computed from the unrounded quantity, never from this text.
QString quantityText(double value) { return formatFixed(value, 0); }

// Made without a parent; the layout it is added to gives it one. The colour sits in the style
// sheet, so further styling has to be appended to that sheet rather than replace it.
QLabel* label(const QString& text, int pixels, int weight, const QColor& colour)
{
    auto* l = new PlainLabel(text);
    QFont f = l->font();
    f.setPixelSize(pixels);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return l;
}

// The message of a failed call: the server's own for ApiException, the reader's otherwise.
QString messageOf(const std::exception& e)
{
    if (const auto* api = dynamic_cast<const ApiException*>(&e))
        return api->message;
    return QString::fromUtf8(e.what());
}

} // namespace

// The stored repository is a copy that points to the caller's ApiClient, so that client has to
// outlive the screen.
ConsignmentDetailScreen::ConsignmentDetailScreen(QString id, ConsignmentsRepository repository, CurrencyFormatter formatter,
                                                 QWidget* parent)
    : QWidget(parent), id_(std::move(id)), repository_(repository), formatter_(std::move(formatter))
{
    setObjectName(QStringLiteral("consignmentDetailScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    titleBar_ = new PageTitleBar(QStringLiteral("Consignment"), this);
    column->addWidget(titleBar_);
    stack_ = new QStackedWidget(this);
    loadingView_ = new LoadingIndicator(stack_);
    stack_->addWidget(loadingView_);
    errorLabel_ = new PlainLabel(stack_);
    errorLabel_->setObjectName(QStringLiteral("consignmentError"));
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorLabel_->setWordWrap(true);
    stack_->addWidget(errorLabel_);
    scroll_ = new QScrollArea(stack_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    stack_->addWidget(scroll_);
    column->addWidget(stack_, 1);
    render();
    // Comes last because a QCoro task starts running at once: load() calls render() before its
    // first wait, and that needs the title bar and all pages of the stack to exist.
    startDetached(load(), "ConsignmentDetailScreen load");
}

// Loading wins over an error, and an error over the content. After a failed reload the earlier
// consignment is still held and still names the title, but the error page covers its content.
void ConsignmentDetailScreen::render()
{
    if (consignment_)
        titleBar_->setTitle(consignment_->consignmentNumber);
    if (loading_)
        stack_->setCurrentWidget(loadingView_);
    else if (error_) {
        errorLabel_->setText(*error_);
        stack_->setCurrentWidget(errorLabel_);
    } else
        stack_->setCurrentWidget(scroll_);
}

// Fetches the consignment and starts the screen's state again from it. The outcome is gathered in
// locals first, because the screen may be closed while the request is pending and its members may
// be touched only after the check of self.
QCoro::Task<void> ConsignmentDetailScreen::load()
{
    QPointer<ConsignmentDetailScreen> self(this);
    loading_ = true;
    render();
    // Copied into the coroutine frame, so the pending call does not depend on a member of a screen
    // that may be gone; the other actions do the same.
    ConsignmentsRepository repository = repository_;
    const QString id = id_;
    std::optional<ConsignmentModel> fresh;
    std::optional<QString> failure;
    try {
        fresh = co_await repository.fetchConsignment(id);
    } catch (const std::exception& e) {
        failure = messageOf(e);
    }
    if (!self)
        co_return;
    if (fresh) {
        consignment_ = std::move(fresh);
        // Has to precede rebuild(), which fills the input fields from the reconciliation.
        reconciliation_.reset(*consignment_);
        rebuild();
    }
    // Assigned on success as well, where failure is empty, so that an earlier error is cleared.
    error_ = failure;
    loading_ = false;
    render();
    // Also reached from within dispatch() and saveReconciliation(), which emit again once they are
    // no longer busy. A successful dispatch or save therefore settles twice, the first time with
    // isBusy() still true.
    Q_EMIT settled();
}

// Builds the whole content anew from consignment_, which must be set. The lists of labels and
// buttons are emptied first, since they hold plain pointers into the old content that is removed
// at the end.
void ConsignmentDetailScreen::rebuild()
{
    soldLabels_.clear();
    actions_.clear();
    projected_ = nullptr;
    const AppTheme theme = currentTheme();
    const ConsignmentModel& c = *consignment_;
    const bool open = c.isOpenForReconciliation();

    auto* content = new QWidget;
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(16, 16, 16, 24);
    auto* inner = new QWidget(content);
    inner->setMaximumWidth(820);
    outer->addWidget(inner);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->addWidget(label(c.customerName, 18, QFont::DemiBold, theme.strongText()), 1);
    auto* chip = label(c.status.toUpper(), 12, QFont::Bold, theme.colorScheme().primary);
    chip->setObjectName(QStringLiteral("consignmentStatus"));
    // Appended to the sheet label() has set; setting only the border would lose the text colour.
    chip->setStyleSheet(chip->styleSheet() + QStringLiteral(" border: 1px solid %1; border-radius: 10px; padding: 3px 10px;")
                                                 .arg(theme.colorScheme().primary.name()));
    header->addWidget(chip);
    column->addLayout(header);

    if (c.isDraft()) {
        auto* card = new QFrame(inner);
        card->setObjectName(QStringLiteral("consignmentDispatchCard"));
        card->setStyleSheet(QStringLiteral("#consignmentDispatchCard { background: %1; border-radius: 12px; }")
                                .arg(theme.colorScheme().primaryContainer.name()));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 12, 14, 12);
        auto* icon = new PlainLabel(card);
        icon->setPixmap(MaterialIcon::pixmap(kTruck, theme.colorScheme().onPrimaryContainer, 28));
        row->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->addWidget(label(QStringLiteral("Ready to dispatch"), 15, QFont::Bold, theme.colorScheme().onPrimaryContainer));
        texts->addWidget(label(QStringLiteral("Goods have not left the store yet."), 13, QFont::Normal,
                               theme.colorScheme().onPrimaryContainer));
        row->addLayout(texts, 1);
        auto* dispatchButton = new QPushButton(QStringLiteral("Dispatch"), card);
        dispatchButton->setObjectName(QStringLiteral("consignmentDispatch"));
        connect(dispatchButton, &QPushButton::clicked, this,
                [this] { startDetached(dispatch(), "ConsignmentDetailScreen dispatch"); });
        actions_.push_back(dispatchButton);
        row->addWidget(dispatchButton);
        column->addWidget(card);
    }

    auto* items = new QFrame(inner);
    items->setObjectName(QStringLiteral("consignmentItems"));
    items->setStyleSheet(QStringLiteral("#consignmentItems { background: %1; border: 1px solid %2; border-radius: 12px; }")
                             .arg(theme.surface().name(), theme.border().name()));
    auto* itemColumn = new QVBoxLayout(items);
    itemColumn->setContentsMargins(16, 12, 16, 12);
    itemColumn->setSpacing(6);
    itemColumn->addWidget(label(QStringLiteral("Items"), 15, QFont::Bold, theme.strongText()));
    auto* rule = new QFrame(items);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(theme.border().name()));
    itemColumn->addWidget(rule);
    for (const ConsignmentItemModel& item : c.items) {
        itemColumn->addWidget(label(item.productName, 14, QFont::DemiBold, theme.strongText()));
        itemColumn->addWidget(label(QStringLiteral("Dispatched %1 · %2 each")
                                        .arg(quantityText(item.dispatchedQuantity), formatter_.format(item.unitPrice)),
                                    12, QFont::Normal, theme.secondaryText()));
        if (open) {
            auto* row = new QHBoxLayout;
            row->addWidget(new PlainLabel(QStringLiteral("Returned: ")));
            // Written in the C locale, the form enter() parses, so an untouched number can be read
            // back. The text is set before the signal is connected, so filling the field does not
            // count as typing.
            auto* input = new QLineEdit(QLocale::c().toString(reconciliation_.returnedOf(item), 'g', 15));
            input->setObjectName(QStringLiteral("returned_") + item.id);
            input->setFixedWidth(80);
            input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            auto* sold = new PlainLabel;
            sold->setObjectName(QStringLiteral("sold_") + item.id);
            soldLabels_.emplace_back(item.id, sold);
            // Copied for the lambda, because item belongs to consignment_, which the next load
            // replaces.
            const QString lineId = item.id;
            connect(input, &QLineEdit::textChanged, this, [this, lineId](const QString& text) {
                reconciliation_.enter(lineId, text);
                updateSold();
            });
            row->addWidget(input);
            row->addSpacing(12);
            row->addWidget(sold, 1);
            itemColumn->addLayout(row);
        } else {
            // A line not open for entry shows the server's own sold quantity and total; nothing is
            // calculated from the reconciliation here.
            itemColumn->addWidget(label(QStringLiteral("Returned %1 · Sold %2 = %3")
                                            .arg(quantityText(item.returnedQuantity), quantityText(item.soldQuantity),
                                                 formatter_.format(item.soldTotal)),
                                        13, QFont::Normal, theme.strongText()));
        }
    }
    column->addWidget(items);

    if (open) {
        auto* projectedRow = new QHBoxLayout;
        projectedRow->addWidget(label(QStringLiteral("Projected sold revenue"), 15, QFont::Bold, theme.strongText()), 1);
        // Left empty here; updateSold() fills it at the end, and a null projected_ tells it that
        // there is no such row.
        projected_ = label(QString(), 15, QFont::Bold, theme.strongText());
        projected_->setObjectName(QStringLiteral("consignmentProjected"));
        projectedRow->addWidget(projected_);
        column->addLayout(projectedRow);
        auto* buttons = new QHBoxLayout;
        auto* save = new QPushButton(QStringLiteral("Save reconciliation"), inner);
        save->setObjectName(QStringLiteral("consignmentSaveReconciliation"));
        save->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; color: %1; border-radius: 8px; padding: 8px 14px; }")
                                .arg(theme.colorScheme().primary.name()));
        auto* finalizeButton = new QPushButton(QStringLiteral("Finalize to sale"), inner);
        finalizeButton->setObjectName(QStringLiteral("consignmentFinalize"));
        finalizeButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; "
                                                     "padding: 8px 14px; font-weight: 600; }")
                                          .arg(theme.colorScheme().primary.name(), theme.colorScheme().onPrimary.name()));
        connect(save, &QPushButton::clicked, this,
                [this] { startDetached(saveReconciliation(), "ConsignmentDetailScreen reconcile"); });
        connect(finalizeButton, &QPushButton::clicked, this,
                [this] { startDetached(finalize(), "ConsignmentDetailScreen finalize"); });
        actions_.push_back(save);
        actions_.push_back(finalizeButton);
        buttons->addWidget(save, 1);
        buttons->addWidget(finalizeButton, 1);
        column->addLayout(buttons);
    }
    if (c.isFinalized()) {
        auto* sold = label(QStringLiteral("Sold total: ") + formatter_.format(c.totalSoldAmount), 15, QFont::Bold,
                           theme.strongText());
        sold->setObjectName(QStringLiteral("consignmentSoldTotal"));
        column->addWidget(sold);
    }
    column->addStretch(1);

    // setWidget() would delete the previous content at once. It is taken out and deleted later
    // instead, because this can run inside the click handler of a button in that very content.
    QWidget* old = scroll_->takeWidget();
    scroll_->setWidget(content);
    if (old)
        old->deleteLater();
    updateSold();
    // The new buttons start enabled. During the reload after a dispatch or save busy_ is still
    // true, so it is applied to them again.
    setBusy(busy_);
}

// Recalculates every sold label and the projected sum from the present entries, after a rebuild
// and on each keystroke. With 10 dispatched, 4 returned and a price of 2.5, the line shows 6 sold
// and the amount for 15.
void ConsignmentDetailScreen::updateSold()
{
    if (!consignment_)
        return;
    for (const auto& [lineId, sold] : soldLabels_) {
        for (const ConsignmentItemModel& item : consignment_->items) {
            if (item.id != lineId)
                continue;
            // The dash matches the sum below, which leaves out lines without a readable quantity.
            if (!reconciliation_.hasQuantity(item)) {
                sold->setText(QStringLiteral("Sold: \u2014"));
                continue;
            }
            const double quantity = reconciliation_.soldOf(item);
            sold->setText(QStringLiteral("Sold: %1 = %2").arg(quantityText(quantity), formatter_.format(quantity * item.unitPrice)));
        }
    }
    if (projected_)
        projected_->setText(formatter_.format(reconciliation_.projectedRevenue(&*consignment_)));
}

void ConsignmentDetailScreen::setBusy(bool busy)
{
    busy_ = busy;
    for (QPushButton* button : actions_)
        button->setEnabled(!busy);
}

// Dispatches the draft and then reloads, so the screen shows the server's new state rather than
// the answer of the dispatch call. After a failure the old content stays and the buttons are
// released.
QCoro::Task<void> ConsignmentDetailScreen::dispatch()
{
    if (busy_)
        co_return;
    QPointer<ConsignmentDetailScreen> self(this);
    setBusy(true);
    ConsignmentsRepository repository = repository_;
    const QString id = id_;
    bool dispatched = false;
    try {
        co_await repository.dispatchConsignment(id);
        dispatched = true;
    } catch (const std::exception& e) {
        if (self)
            showSnackBar(self, messageOf(e));
    }
    if (!self)
        co_return;
    if (dispatched)
        co_await load();
    // Checked again because the screen may also have been closed during the reload.
    if (self) {
        setBusy(false);
        Q_EMIT settled();
    }
}

// Needs consignment_ to be set; both callers make sure of it. It leaves busy_ to them, and a true
// result does not mean the screen still exists, so they check that before using the result.
QCoro::Task<bool> ConsignmentDetailScreen::sendReconciliation()
{
    QPointer<ConsignmentDetailScreen> self(this);
    // A quantity outside what was dispatched is a typing slip: it is refused here, never sent as typed.
    if (const std::optional<QString> wrong = reconciliation_.rangeError(*consignment_)) {
        showSnackBar(this, *wrong);
        co_return false;
    }
    ConsignmentsRepository repository = repository_;
    const QString id = id_;
    // Taken before the wait, so the request carries the quantities that have just passed the range
    // check.
    std::vector<std::pair<QString, double>> lines = reconciliation_.lines(*consignment_);
    try {
        co_await repository.reconcile(id, std::move(lines));
    } catch (const std::exception& e) {
        if (self)
            showSnackBar(self, messageOf(e));
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> ConsignmentDetailScreen::saveReconciliation()
{
    if (busy_ || !consignment_)
        co_return;
    QPointer<ConsignmentDetailScreen> self(this);
    setBusy(true);
    const bool saved = co_await sendReconciliation();
    if (!self)
        co_return;
    // Only a successful save reloads, which starts the fields again from the server's quantities.
    // After a refusal the typed values stay in place for correction.
    if (saved) {
        showSnackBar(this, QStringLiteral("Reconciliation saved."));
        co_await load();
    }
    if (self) {
        setBusy(false);
        Q_EMIT settled();
    }
}

// Checks the entries, asks for a payment method, sends the quantities and only then finalises.
// Each step that fails or is cancelled ends the run with settled() and leaves the screen open.
QCoro::Task<void> ConsignmentDetailScreen::finalize()
{
    if (busy_ || !consignment_)
        co_return;
    QPointer<ConsignmentDetailScreen> self(this);
    // sendReconciliation() makes the same check, but only after the sheet; made here as well, it
    // spares the user choosing a payment method for quantities that will be refused.
    if (const std::optional<QString> wrong = reconciliation_.rangeError(*consignment_)) {
        showSnackBar(this, *wrong);
        Q_EMIT settled();
        co_return;
    }
    // With all 10 of 10 dispatched items returned the sum is 0 and no sale is started. Sold items
    // priced at 0 end here too.
    if (reconciliation_.projectedRevenue(&*consignment_) <= 0) {
        showSnackBar(this, nothingToBill);
        Q_EMIT settled();
        co_return;
    }
    AdaptiveSheetBuilder builder = [](QWidget* frame) -> QWidget* { return new FinalizeConsignmentSheet(frame); };
    const QVariant chosen = co_await showAdaptiveSheet(this, std::move(builder));
    if (!self)
        co_return;
    // A sheet closed without a choice gives an invalid QVariant, whose text is empty, and that
    // counts as cancelling.
    const QString method = chosen.toString();
    if (method.isEmpty()) {
        Q_EMIT settled();
        co_return;
    }
    setBusy(true);
    // The finalise request carries only the payment method, so the entered quantities reach the
    // server through this call alone and it has to succeed first.
    const bool reconciled = co_await sendReconciliation();
    if (!self)
        co_return;
    // Stays empty when either request fails, the message having been shown by then. If only the
    // second fails, the quantities have already been accepted by the server.
    std::optional<json::Object> sale;
    if (reconciled) {
        ConsignmentsRepository repository = repository_;
        const QString id = id_;
        try {
            sale = co_await repository.finalize(id, method);
        } catch (const std::exception& e) {
            if (self)
                showSnackBar(self, messageOf(e));
        }
    }
    if (!self)
        co_return;
    setBusy(false);
    Q_EMIT settled();
    if (!sale)
        co_return;
    const json::Value* number = sale->if_contains("sale_number");
    // A missing number or one without a text form gives an empty string, so the message still
    // appears, without a number.
    const QString saleNumber = number ? json::anyTextOf(*number).value_or(QString()) : QString();
    showSnackBar(this, QStringLiteral("Finalized to sale #") + saleNumber + u'.');
    // Last, since it closes the screen; true tells the opener that a sale was made. Without a
    // navigator around it the screen just stays open.
    if (AppNavigator* navigator = AppNavigator::of(this))
        navigator->pop(true);
}

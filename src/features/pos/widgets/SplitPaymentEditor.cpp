/*
 * Edits the rows of a split payment held by the cart. The widgets keep no totals of their own:
 * user actions call the provider, whose changed signal runs refresh(), and refresh() matches the
 * row widgets to the cart's entries by position. open() puts the cart into split mode with at
 * least one row before it shows the sheet. Closing the sheet with Done needs no commit step, since
 * the edits are already in the cart.
 */
#include "features/pos/widgets/SplitPaymentEditor.h"

#include "core/utils/CurrencyFormatter.h"
#include "core/utils/MoneyMath.h"
#include "core/utils/Rounding.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/pos/BankDetails.h"
#include "features/pos/PosProvider.h"
#include "features/pos/widgets/MoneyField.h"
#include "features/pos/widgets/PaymentTones.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr char16_t kDelete = 0xe872;
} // namespace

// refresh() also calls this with a literal "%1" to get the fixed beginning of the text, so the
// limit has to stay the only variable part and some wording has to come before it.
QString SplitPaymentEditor::overpayMessage(const QString& limit)
{
    return QStringLiteral("The payments cannot add up to more than the total: at most %1 for this row.").arg(limit);
}

SplitPaymentEditor::SplitPaymentEditor(PosProvider& pos, const QString& symbol, std::vector<PaymentMethodModel> methods,
                                       QWidget* parent)
    : QWidget(parent), pos_(&pos), symbol_(symbol), methods_(std::move(methods))
{
    setObjectName(QStringLiteral("splitPaymentEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    auto* title = new PlainLabel(QStringLiteral("Split Payment"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    column->addWidget(title);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    body->setObjectName(QStringLiteral("splitRows"));
    body->setStyleSheet(QStringLiteral("#splitRows { background: transparent; }"));
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn_ = new QVBoxLayout;
    rowsColumn_->setSpacing(8);
    bodyColumn->addLayout(rowsColumn_);
    auto* add = new QPushButton(QStringLiteral("Add Payment Row"), body);
    add->setObjectName(QStringLiteral("addSplitRow"));
    add->setProperty("variant", QStringLiteral("outlined"));
    // Only the cart is changed here. The widgets for the new row are made by refresh().
    connect(add, &QPushButton::clicked, this, [this] {
        if (pos_)
            pos_->addSplitRow();
    });
    bodyColumn->addWidget(add, 0, Qt::AlignLeft);
    bodyColumn->addStretch();
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto* divider = new QFrame(this);
    divider->setProperty("role", QStringLiteral("divider"));
    divider->setFixedHeight(1);
    column->addWidget(divider);
    auto* dueRow = new QHBoxLayout;
    auto* dueLabel = new PlainLabel(QStringLiteral("Remaining Due"), this);
    dueLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
    remaining_ = new PlainLabel(this);
    remaining_->setObjectName(QStringLiteral("splitRemainingDue"));
    remaining_->setStyleSheet(QStringLiteral("font-weight: 700;"));
    dueRow->addWidget(dueLabel, 1);
    dueRow->addWidget(remaining_);
    column->addLayout(dueRow);

    auto* actions = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel Split"), this);
    cancel->setObjectName(QStringLiteral("cancelSplit"));
    cancel->setProperty("variant", QStringLiteral("text"));
    cancel->setStyleSheet(QStringLiteral("color: %1;").arg(paymentTones::rose().name()));
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("splitDone"));
    done->setDefault(true);
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(done);
    column->addLayout(actions);
    // The provider offers a toggle, so the state is tested first: toggling a cart that has already
    // left split mode would switch it on again.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (pos_ && pos_->isSplitPayment())
            pos_->toggleSplitPayment();
        AdaptiveSheetHost::close(this, true);
    });
    connect(done, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this, true); });

    // Connected and run last, because refresh() writes to the rows layout and the remaining-due
    // label built above.
    connect(&pos, &PosProvider::changed, this, &SplitPaymentEditor::refresh);
    refresh();
}

QCoro::Task<void> SplitPaymentEditor::open(QWidget* context, PosProvider& pos, QString symbol,
                                           std::vector<PaymentMethodModel> methods)
{
    // Same toggle as in the Cancel button: called only when split mode is off, so opening the
    // editor on a cart that is already split keeps it split.
    if (!pos.isSplitPayment())
        pos.toggleSplitPayment();
    if (pos.splitPayments().empty())
        pos.addSplitRow();
    // The builder holds a guarded pointer instead of the reference, and returns no widget if the
    // provider is gone by the time it is called.
    QPointer<PosProvider> target(&pos);
    const AdaptiveSheetBuilder builder = [target, symbol, methods](QWidget* frame) -> QWidget* {
        return target ? new SplitPaymentEditor(*target, symbol, methods, frame) : nullptr;
    };
    co_await showAdaptiveSheet(context, builder);
}

QString SplitPaymentEditor::remainingDueText() const { return remaining_->text(); }

// `index` must be an existing entry of the cart and equal to rows_.size(), since the new row is
// appended to rows_. The handlers below capture this index for the whole life of the widgets,
// which is why rows cannot simply be shifted after a removal.
void SplitPaymentEditor::addRowWidget(int index)
{
    Row row;
    row.line = new QWidget(this);
    auto* line = new QHBoxLayout(row.line);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    row.method = new QComboBox(row.line);
    row.method->setObjectName(QStringLiteral("splitMethod_%1").arg(index));
    row.method->setMinimumHeight(40);
    // The name is what the cashier sees; the key stored as item data is what goes to the cart and
    // what refresh() searches for.
    for (const PaymentMethodModel& m : methods_)
        row.method->addItem(m.name, BankDetails::methodKey(m));
    row.amount = new MoneyField(symbol_, QStringLiteral("splitAmount_%1").arg(index), row.line);
    // The amount is written only when the row is made. refresh() does not rewrite it later, so a
    // cart update caused by typing does not reformat the text under the cursor.
    row.amount->setText(formatFixed(pos_->splitPayments()[std::size_t(index)].amount, 2));
    row.remove = new QPushButton(row.line);
    row.remove->setObjectName(QStringLiteral("splitRemove_%1").arg(index));
    row.remove->setIcon(MaterialIcon::icon(kDelete, paymentTones::rose(), 20));
    row.remove->setToolTip(QStringLiteral("Remove"));
    row.remove->setProperty("variant", QStringLiteral("text"));
    row.remove->setFixedSize(40, 40);
    line->addWidget(row.method, 3, Qt::AlignTop);
    line->addWidget(row.amount, 2, Qt::AlignTop);
    line->addWidget(row.remove, 0, Qt::AlignTop);
    // activated is emitted for a choice by the user, not for setCurrentIndex(), so the selection
    // set by refresh() does not come back to the cart as an edit.
    connect(row.method, &QComboBox::activated, this, [this, index](int i) {
        if (pos_ && i >= 0)
            pos_->updateSplitRow(index, std::nullopt, rows_[std::size_t(index)].method->itemData(i).toString());
    });
    connect(row.amount, &MoneyField::amountEdited, this, [this, index](double amount) { onAmount(index, amount); });
    connect(row.remove, &QPushButton::clicked, this, [this, index] {
        if (pos_)
            pos_->removeSplitRow(index);
    });
    rowsColumn_->addWidget(row.line);
    rows_.push_back(row);
}

void SplitPaymentEditor::onAmount(int index, double amount)
{
    // The row takes what the field shows, even beyond the total: the field then says so, and the sale cannot
    // be completed until the rows fit (cutting the amount behind the cashier's back would record another sum).
    if (pos_)
        pos_->updateSplitRow(index, amount, std::nullopt);
}

void SplitPaymentEditor::refresh()
{
    if (!pos_)
        return;
    const auto& entries = pos_->splitPayments();
    // A removed row shifts the ones after it: the fields are remade from the cart's rows.
    if (rows_.size() > entries.size()) {
        // All lines go, not just the last: with three rows and the first removed, rows two and
        // three must become indexes 0 and 1 with new handlers. Deletion is deferred because the
        // remove button that was clicked may still be emitting its signal; hiding takes the old
        // lines off the screen meanwhile.
        for (Row& row : rows_) {
            row.line->hide();
            row.line->deleteLater();
        }
        rows_.clear();
    }
    // Covers the first fill, an added row and the remake after a removal. Afterwards both lists
    // have the same length, which the loop below relies on when it indexes entries.
    while (rows_.size() < entries.size())
        addRowWidget(int(rows_.size()));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const int found = rows_[i].method->findData(entries[i].methodCode);
        rows_[i].method->setCurrentIndex(found >= 0 ? found : 0);
        // The last row cannot be removed, so the cart keeps at least one row while the editor is
        // used.
        rows_[i].remove->setEnabled(entries.size() >= 2);
        const double limit = pos_->splitRowLimit(int(i));
        const QString overpay = overpayMessage(QStringLiteral("%1"));
        // The limit inside a message shown earlier may differ from the present one, so the message
        // is recognised by its text before the number, "...the total: at most ". Other errors of
        // the field do not match and are left alone.
        const bool shownOverpay = rows_[i].amount->error().startsWith(overpay.left(overpay.indexOf(u'%')));
        // The comparison is made with the cart's number of decimals, not on the raw doubles. An
        // amount equal to the limit is accepted.
        if (money::compare(entries[i].amount, limit, pos_->minorDecimals()) > 0)
            rows_[i].amount->setError(overpayMessage(CurrencyFormatter(symbol_).format(limit)));
        else if (shownOverpay)
            rows_[i].amount->setError(std::nullopt);
    }
    remaining_->setText(CurrencyFormatter(symbol_).format(pos_->dueAmount()));
}

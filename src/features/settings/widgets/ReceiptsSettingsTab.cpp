/*
 * Builds a form prefilled with the receipt settings it is given and sends its five texts to the
 * repository in one request. The constructor lays out the fields and ties the button to save(), a
 * coroutine started detached, so the tab may be destroyed while a request is still running. save()
 * therefore reads the fields before it suspends and touches the tab afterwards only once a guarded
 * pointer shows that it still exists. The printer row saves nothing; it pushes another screen.
 */
#include "features/settings/widgets/ReceiptsSettingsTab.h"

#include "core/api/ApiException.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/DesktopInputRules.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/inputs/FormTextField.h"
#include "features/printing/screens/GlobalPrinterSetupScreen.h"
#include "features/settings/SettingsRepository.h"
#include "features/settings/widgets/SettingsLinkRow.h"
#include "features/settings/widgets/SettingsPageParts.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QLabel>

namespace {

constexpr char16_t kPrint = 0xe8ad;

// The height is fixed from the font: with a line spacing of 16 px, 3 lines give 16 * 3 + 18 = 66
// px. Longer text scrolls inside the area instead of growing the form.
QPlainTextEdit* textArea(const char* name, const QString& text, int lines, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Tab moves on to the next field; by default a QPlainTextEdit would insert a tab character
    // into the text.
    edit->setTabChangesFocus(true);
    const int line = edit->fontMetrics().lineSpacing();
    edit->setFixedHeight(line * lines + 18);
    return edit;
}

QWidget* labelledArea(const QString& label, QPlainTextEdit* edit, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(FormTextField::caption(label, box));
    column->addWidget(edit);
    return box;
}

} // namespace

ReceiptsSettingsTab::ReceiptsSettingsTab(SettingsRepository& repository, const ReceiptSettings& receipts,
                                         QWidget* parent)
    : QWidget(parent), repository_(repository)
{
    setObjectName(QStringLiteral("receiptsSettingsTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // scrollingColumn() fills this pointer through its reference parameter, so it must not be used
    // before that call. The layout's parent widget then serves as parent for the fields, which
    // places them inside the scroll area.
    QVBoxLayout* column = nullptr;
    outer->addWidget(SettingsPageParts::scrollingColumn(this, QStringLiteral("receiptsScroll"), column));
    QWidget* body = column->parentWidget();

    invoicePrefix_ = new FormTextField(QStringLiteral("invoicePrefix"), QStringLiteral("Invoice prefix"), {}, body);
    invoicePrefix_->setText(receipts.invoicePrefix);
    quotationPrefix_ = new FormTextField(QStringLiteral("quotationPrefix"), QStringLiteral("Quotation prefix"), {}, body);
    quotationPrefix_->setText(receipts.quotationPrefix);
    auto* prefixes = new QHBoxLayout;
    prefixes->setSpacing(12);
    prefixes->addWidget(invoicePrefix_, 1);
    prefixes->addWidget(quotationPrefix_, 1);
    column->addLayout(prefixes);
    invoiceTerms_ = textArea("invoiceTerms", receipts.invoiceTerms, 3, body);
    column->addWidget(labelledArea(QStringLiteral("Invoice terms"), invoiceTerms_, body));
    quoteTerms_ = textArea("quoteTerms", receipts.quoteTerms, 3, body);
    column->addWidget(labelledArea(QStringLiteral("Quote terms"), quoteTerms_, body));
    bankDetails_ = textArea("bankDetails", receipts.bankDetails, 4, body);
    column->addWidget(labelledArea(QStringLiteral("Bank & payment details"), bankDetails_, body));

    saveButton_ = new ProgressButton(QStringLiteral("Save receipt settings"), body);
    saveButton_->setObjectName(QStringLiteral("saveReceipts"));
    connect(saveButton_, &QPushButton::clicked, this, [this] { startDetached(save(), "ReceiptsSettingsTab.save"); });
    DesktopInputRules::setEnterAction(this, saveButton_);
    column->addWidget(saveButton_);
    column->addWidget(SettingsPageParts::divider(body));
    auto* printer = new SettingsLinkRow(QStringLiteral("printerSetupLink"), kPrint, QStringLiteral("Printer & hardware setup"),
                                        QStringLiteral("Pair a Bluetooth / USB / network ESC/POS printer and set paper width"),
                                        body);
    // The navigator is looked up at the click, not during construction, when the tab may not yet
    // sit inside one. Without a navigator the click does nothing.
    printer->onClick = [this] {
        if (AppNavigator* nav = AppNavigator::of(this))
            nav->push(new GlobalPrinterSetupScreen);
    };
    column->addWidget(printer);
    column->addStretch(1);
}

QCoro::Task<void> ReceiptsSettingsTab::save()
{
    // A second call during a running save returns at once. The flag is set before the first
    // suspension, so no other call on this thread can slip in between.
    if (saving_)
        co_return;
    saving_ = true;
    saveButton_->setBusy(true);
    // The tab can be deleted while the request is awaited. This pointer then turns null, and it is
    // a local of the coroutine, so it can still be read when the tab is gone.
    QPointer<ReceiptsSettingsTab> self(this);
    SettingsRepository& repository = repository_;
    // All five texts are copied here, so edits made during the request do not change what is sent.
    // A field holding only white space is sent as an empty text.
    const QString invoicePrefix = invoicePrefix_->text().trimmed();
    const QString quotationPrefix = quotationPrefix_->text().trimmed();
    const QString invoiceTerms = invoiceTerms_->toPlainText().trimmed();
    const QString quoteTerms = quoteTerms_->toPlainText().trimmed();
    const QString bankDetails = bankDetails_->toPlainText().trimmed();
    try {
        co_await repository.updateReceipts(invoicePrefix, quotationPrefix, invoiceTerms, quoteTerms, bankDetails);
        if (self)
            showSnackBar(this, QStringLiteral("Receipt settings saved."), snackColors::success());
    } catch (const ApiException& e) {
        if (self)
            showSnackBar(this, e.message, snackColors::failure());
    } catch (const std::exception& e) {
        // Other standard exceptions are only logged; the code below still runs and makes the
        // button usable again.
        qDebug() << "ReceiptsSettingsTab.save error:" << e.what();
    }
    if (!self)
        co_return;
    saving_ = false;
    saveButton_->setBusy(false);
}

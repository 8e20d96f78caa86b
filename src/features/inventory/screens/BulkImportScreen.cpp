/*
 * Lets the user choose a product file and sends its bytes to the server for import. Two
 * coroutines, pickFile and importFile, change file_, error_ and busy_, and refresh turns those
 * three fields into what the widgets show, so a change to them becomes visible only after refresh
 * runs. Choosing a file comes first, because the import button is enabled only once file_ is set.
 * A successful import leaves the page through the navigator, while an ApiException puts its
 * message on the page and keeps the file.
 */
#include "features/inventory/screens/BulkImportScreen.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "features/inventory/InventoryRepository.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

const QString BulkImportScreen::columnsText =
    QStringLiteral("name, category, item_code, barcode, cost_price, sale_price, stock");
const QString BulkImportScreen::helpText = QStringLiteral(
    "One product per line. .csv rows are comma-separated; .txt rows use \" | \" between columns. The first row is "
    "skipped if it reads \"name\". item_code and barcode are optional — a code is auto-generated when left blank.");

namespace {
constexpr char16_t kAttachFile = 0xe226;
}

BulkImportScreen::BulkImportScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bulkImportScreen"));
    const AppTheme theme = currentTheme();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new PageTitleBar(QStringLiteral("Bulk import products"), this));

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto* heading = new PlainLabel(QStringLiteral("Expected columns"));
    heading->setProperty("role", QStringLiteral("heading"));
    QFont headingFont = heading->font();
    headingFont.setPixelSize(14);
    headingFont.setWeight(QFont::Bold);
    heading->setFont(headingFont);
    column->addWidget(heading);

    auto* columns = new PlainLabel(columnsText);
    columns->setObjectName(QStringLiteral("importColumns"));
    columns->setWordWrap(true);
    columns->setTextInteractionFlags(Qt::TextSelectableByMouse);
    columns->setStyleSheet(QStringLiteral("background-color: #F5F5F5; color: #212121; border-radius: 8px; padding: 12px; "
                                          "font-family: monospace; font-size: 12px;"));
    column->addWidget(columns);

    auto* help = new PlainLabel(helpText);
    help->setObjectName(QStringLiteral("importHelp"));
    help->setWordWrap(true);
    help->setStyleSheet(QStringLiteral("color: #757575; font-size: 12px;"));
    column->addWidget(help);

    // The button also serves as the display of the choice: refresh replaces its text with the
    // file's name.
    choose_ = new QPushButton(MaterialIcon::themed(kAttachFile, ThemeInk::primary, 18),
                              QStringLiteral("Choose .csv or .txt file"));
    choose_->setObjectName(QStringLiteral("importChooseFile"));
    choose_->setProperty("variant", QStringLiteral("outlined"));
    choose_->setCursor(Qt::PointingHandCursor);
    // pickFile is a coroutine and a click handler cannot await it, so it is started detached;
    // importFile below is started the same way.
    connect(choose_, &QPushButton::clicked, this, [this] { startDetached(pickFile(), "BulkImportScreen.pickFile"); });
    column->addWidget(choose_);

    errorLabel_ = new PlainLabel;
    errorLabel_->setObjectName(QStringLiteral("importError"));
    errorLabel_->setWordWrap(true);
    errorLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colorScheme().error.name()));
    errorLabel_->hide();
    column->addWidget(errorLabel_);

    import_ = new ProgressButton(QStringLiteral("Import products"));
    import_->setObjectName(QStringLiteral("importSubmit"));
    connect(import_, &QPushButton::clicked, this, [this] { startDetached(importFile(), "BulkImportScreen.importFile"); });
    column->addWidget(import_);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    outer->addWidget(new DesktopContentArea(scroll, 1400, 32), 1);
    // Runs last because it needs the three widgets above; with no file yet, it leaves the import
    // button disabled.
    refresh();
}

void BulkImportScreen::refresh()
{
    choose_->setText(file_ ? file_->name : QStringLiteral("Choose .csv or .txt file"));
    // The file cannot be exchanged while its import is running.
    choose_->setEnabled(!busy_);
    errorLabel_->setText(error_.value_or(QString()));
    errorLabel_->setVisible(error_.has_value());
    import_->setBusy(busy_);
    import_->setActionEnabled(file_.has_value());
}

QCoro::Task<void> BulkImportScreen::pickFile()
{
    // The screen can be destroyed while the file dialog is open, so members are used after the
    // wait only if this guard still holds.
    QPointer<BulkImportScreen> self(this);
    QStringList extensions{QStringLiteral("csv"), QStringLiteral("txt")};
    const std::optional<PickedFile> file =
        co_await FilePicker::current().pickFile(QStringLiteral("Choose a product file"), extensions);
    // When no file comes back, the earlier choice and its error message stay as they were.
    if (!self || !file)
        co_return;
    file_ = file;
    // The message belonged to an attempt with the previous file.
    error_.reset();
    refresh();
}

QCoro::Task<void> BulkImportScreen::importFile()
{
    QPointer<BulkImportScreen> self(this);
    // file_ is tested first because the next test reads through it. An empty file ends here
    // without a request.
    if (!file_ || file_->bytes.isEmpty() || busy_)
        co_return;
    // Set before the first wait, so that a second click during the import stops at the test above.
    busy_ = true;
    error_.reset();
    refresh();
    AppProviders* providers = AppProviders::current();
    try {
        // The repository is a local of the coroutine, so it lives through the wait below even if
        // the screen does not.
        InventoryRepository repository(*providers->api(), providers->database());
        // bulkImport takes the bytes and the name by value, so the upload does not depend on file_
        // after the call.
        const qint64 imported = co_await repository.bulkImport(file_->bytes, file_->name);
        if (!self)
            co_return;
        // Shown on the navigator and not on this screen, which is about to be left.
        showSnackBar(AppNavigator::of(this), QString::number(imported) + QStringLiteral(" product(s) imported."));
        busy_ = false;
        // The result tells the page beneath whether there is something new: 12 imported gives
        // true, 0 gives false.
        if (AppNavigator* navigator = AppNavigator::of(this))
            navigator->pop(imported > 0);
        co_return;
    } catch (const ApiException& e) {
        // The message is kept in error_ and not shown here; the refresh at the end displays it.
        if (self)
            error_ = e.message;
    }
    // The failure path also arrives here when the screen is already gone, so the guard is needed a
    // second time.
    if (!self)
        co_return;
    // Cleared before refresh, so that both buttons work again and the same file can be sent once
    // more.
    busy_ = false;
    refresh();
}

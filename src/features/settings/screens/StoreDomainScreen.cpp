/*
 * Shows the storefront's addresses as a stack of spinner, error view and cards, and sends changes
 * through the repository. The widgets are built once in the constructor; after that fetch sets
 * config_, loading_ and error_, and render picks the stack page and fills the labels from them. A
 * save passes a guard, then a coroutine sends one key, reports the outcome in a snack bar and, on
 * success, loads again, so config_ takes new values only from a load. The page may be closed while
 * a coroutine waits, so each checks a QPointer before it touches members again.
 */
#include "features/settings/screens/StoreDomainScreen.h"

#include "BuildSettings.h"
#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/services/UrlLauncher.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopInputRules.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/inputs/FormTextField.h"
#include "features/settings/StorefrontDomainRepository.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Code points in Unicode's private use area, which only an icon font gives a shape; they are
// handed to MaterialIcon or to the title bar.
constexpr char16_t kRefresh = 0xe5d5;
constexpr char16_t kCopy = 0xe14d;
constexpr char16_t kOpen = 0xe89e;
constexpr char16_t kLink = 0xe157;
constexpr char16_t kLanguage = 0xe894;
constexpr char16_t kInfo = 0xe88e;
constexpr char16_t kCircle = 0xef4a;

QString storefrontHost() { return QString::fromUtf8(build::platformHost); }

QFont monospace(bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    font.setBold(bold);
    return font;
}

// Hands back two things: the frame, for the caller to place, and through the column reference the
// layout inside it. The heading is already in that layout, so whatever the caller adds lands below
// it.
QFrame* card(QWidget* parent, const char* name, const QString& title, QVBoxLayout*& column)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setProperty("role", QStringLiteral("card"));
    column = new QVBoxLayout(frame);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(12);
    auto* heading = new PlainLabel(title, frame);
    heading->setProperty("role", QStringLiteral("heading"));
    QFont font = heading->font();
    font.setPixelSize(16);
    font.setBold(true);
    heading->setFont(font);
    column->addWidget(heading);
    return frame;
}

QLabel* paragraph(const QString& text, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The text of a refusal: the answer's "message", else its "error", else the fallback.
QString reasonOf(const json::Object& answer, const QString& fallback)
{
    // An empty text counts as missing, so that the snack bar is not blank: a message of "" with an
    // error of "Name taken" gives "Name taken".
    if (auto message = json::readOptString(answer, "message"); message && !message->isEmpty())
        return *message;
    if (auto error = json::readOptString(answer, "error"); error && !error->isEmpty())
        return *error;
    return fallback;
}

// Only a JSON boolean true counts. A missing key, the number 1 or the string "true" all read as a
// refusal, and the type test must come before get_bool, which requires a boolean.
bool succeeded(const json::Object& answer)
{
    const json::Value* v = answer.if_contains("success");
    return v && v->is_bool() && v->get_bool();
}

} // namespace

StoreDomainScreen::StoreDomainScreen(QWidget* parent) : StoreDomainScreen(AppProviders::currentApi(), parent) {}

StoreDomainScreen::StoreDomainScreen(ApiClient* api, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("storeDomainScreen"));
    setAutoFillBackground(true);
    // Without a client repository_ stays empty. The page still opens: fetch then ends in the load
    // error, and the two send coroutines return before they change anything.
    if (api)
        repository_ = std::make_unique<StorefrontDomainRepository>(*api);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new PageTitleBar(QStringLiteral("Storefront Domain & URLs"), this);
    QToolButton* refresh = bar->addAction(kRefresh, QStringLiteral("Refresh"), QStringLiteral("storeDomainRefresh"));
    connect(refresh, &QToolButton::clicked, this, &StoreDomainScreen::reload);
    layout->addWidget(bar);

    stack_ = new QStackedWidget(this);
    spinner_ = new LoadingIndicator(stack_);
    stack_->addWidget(spinner_);
    errorView_ = new ErrorView(QString(), [this] { reload(); }, stack_);
    stack_->addWidget(errorView_);
    cards_ = new QScrollArea(stack_);
    cards_->setObjectName(QStringLiteral("storeDomainCards"));
    cards_->setWidgetResizable(true);
    cards_->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(cards_);
    // Creates the labels, fields and buttons that fetch, render and refreshButtons use without a
    // null test, so it has to run before the first reload.
    buildCards(body);
    cards_->setWidget(body);
    stack_->addWidget(cards_);
    layout->addWidget(stack_, 1);

    // Must stay last. A QCoro task runs at once up to its first wait, so fetch already uses the
    // stack here, and without a repository it gets as far as render before the constructor
    // returns.
    reload();
}

// Defined here because the unique_ptr needs the complete repository type to delete it, and the
// header only declares that class.
StoreDomainScreen::~StoreDomainScreen() = default;

void StoreDomainScreen::buildCards(QWidget* body)
{
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);
    // Each call of card points this at the new card's column, so the lines after a call fill that
    // card until the next call moves it on.
    QVBoxLayout* c = nullptr;

    // The live address and the certificate state the server reports.
    column->addWidget(card(body, "liveStoreCard", QStringLiteral("Live Storefront Address"), c));
    auto* stateRow = new QHBoxLayout;
    stateRow->setSpacing(8);
    auto* dot = new PlainLabel(body);
    dot->setPixmap(MaterialIcon::pixmap(kCircle, theme.colorScheme().primary, 10));
    stateRow->addWidget(dot);
    sslState_ = new PlainLabel(body);
    sslState_->setObjectName(QStringLiteral("liveStoreSslState"));
    stateRow->addWidget(sslState_, 1);
    c->addLayout(stateRow);
    liveAddress_ = new PlainLabel(body);
    liveAddress_->setObjectName(QStringLiteral("liveStoreAddress"));
    liveAddress_->setFont(monospace(false));
    liveAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    liveAddress_->setWordWrap(true);
    c->addWidget(liveAddress_);
    auto* liveButtons = new QHBoxLayout;
    copyLink_ = new QPushButton(QStringLiteral("Copy Link"), body);
    copyLink_->setObjectName(QStringLiteral("copyStoreLink"));
    copyLink_->setProperty("variant", QStringLiteral("outlined"));
    copyLink_->setIcon(MaterialIcon::themed(kCopy, ThemeInk::primary, 18));
    // Reads config_ at the moment of the click, so it copies the address of the latest successful
    // load and not the empty one present while the cards are built.
    connect(copyLink_, &QPushButton::clicked, this,
            [this] { copy(config_.liveStoreUrl, QStringLiteral("Store link")); });
    visit_ = new QPushButton(QStringLiteral("Visit Store"), body);
    visit_->setObjectName(QStringLiteral("visitStore"));
    visit_->setIcon(MaterialIcon::themed(kOpen, ThemeInk::onPrimary, 18));
    connect(visit_, &QPushButton::clicked, this, &StoreDomainScreen::visitStore);
    liveButtons->addWidget(copyLink_);
    liveButtons->addWidget(visit_);
    liveButtons->addStretch(1);
    c->addLayout(liveButtons);

    // The permanent cloud subdomain.
    column->addWidget(card(body, "subdomainCard", QStringLiteral("Default Cloud Subdomain"), c));
    c->addWidget(paragraph(QStringLiteral("Your permanent cloud subdomain is always available and requires zero "
                                          "DNS configuration."),
                           body));
    subdomainField_ = new FormTextField(QStringLiteral("subdomainField"), QStringLiteral("Subdomain Prefix"),
                                        &StoreDomainConfig::subdomainError, body);
    subdomainField_->setHint(QString::fromUtf8(build::sampleStorePrefix));
    subdomainField_->setSuffix(QStringLiteral(".") + storefrontHost());
    // The suffix label is found by its object name, which starts with the field's own name. It has
    // to be looked up after setSuffix, and renaming the field means changing this string as well.
    subdomainField_->findChild<QLabel*>(QStringLiteral("subdomainFieldSuffix"))->setFont(monospace(true));
    c->addWidget(subdomainField_);
    subdomainButton_ = new ProgressButton(QStringLiteral("Update Subdomain"), body);
    subdomainButton_->setObjectName(QStringLiteral("updateSubdomain"));
    subdomainButton_->setIcon(MaterialIcon::themed(kLink, ThemeInk::onPrimary, 18));
    connect(subdomainButton_, &QPushButton::clicked, this, &StoreDomainScreen::updateSubdomain);
    // Ties Enter in the field to the button, so that the keyboard goes through the same guard and
    // checks as a click.
    DesktopInputRules::setEnterAction(subdomainField_, subdomainButton_);
    c->addWidget(subdomainButton_, 0, Qt::AlignLeft);

    // The tenant's own domain.
    const QString brand = QString::fromUtf8(build::sampleBrandDomain);
    column->addWidget(card(body, "customDomainCard", QStringLiteral("Custom Domain (Your Brand)"), c));
    // One arg call fills both places, since QString replaces every occurrence of the same marker:
    // with a brand of example.com the text reads "shop.example.com or example.com".
    c->addWidget(paragraph(QStringLiteral("Connect your own custom domain (e.g. shop.%1 or %1) to provide a "
                                          "white-labeled shopping experience.")
                               .arg(brand),
                           body));
    customField_ = new FormTextField(QStringLiteral("customDomainField"), QStringLiteral("Custom Domain"),
                                     &StoreDomainConfig::customDomainError, body);
    customField_->setHint(QStringLiteral("store.") + brand);
    customField_->setHelper(QStringLiteral("Enter without http:// or https://"));
    c->addWidget(customField_);
    auto* customButtons = new QHBoxLayout;
    customButtons->addStretch(1);
    removeButton_ = new QPushButton(QStringLiteral("Remove Domain"), body);
    removeButton_->setObjectName(QStringLiteral("removeCustomDomain"));
    removeButton_->setProperty("variant", QStringLiteral("text"));
    removeButton_->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(snackColors::failure().name()));
    // Removal shares the save path with clear set to true, which ignores what is typed in the
    // field.
    connect(removeButton_, &QPushButton::clicked, this, [this] { updateCustomDomain(true); });
    customButton_ = new ProgressButton(QStringLiteral("Connect Domain"), body);
    customButton_->setObjectName(QStringLiteral("saveCustomDomain"));
    customButton_->setIcon(MaterialIcon::themed(kLanguage, ThemeInk::onPrimary, 18));
    connect(customButton_, &QPushButton::clicked, this, [this] { updateCustomDomain(false); });
    DesktopInputRules::setEnterAction(customField_, customButton_);
    customButtons->addWidget(removeButton_);
    customButtons->addWidget(customButton_);
    c->addLayout(customButtons);

    // The DNS record that points a custom domain here.
    column->addWidget(card(body, "dnsCard", QStringLiteral("DNS Setup Instructions"), c));
    c->addWidget(paragraph(QStringLiteral("To point your custom domain here, log in to your DNS registrar "
                                          "(Cloudflare, GoDaddy, Namecheap, Route53, etc.) and create this CNAME "
                                          "record:"),
                           body));
    auto* table = new QFrame(body);
    table->setObjectName(QStringLiteral("dnsTable"));
    table->setStyleSheet(QStringLiteral("#dnsTable { border: 1px solid %1; border-radius: 8px; }")
                             .arg(theme.border().name()));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(14, 10, 14, 10);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(10);
    // Puts one caption and one value widget side by side in the given row. Both helpers capture
    // locals by reference, so they may only be used while buildCards runs.
    auto addRow = [&](int row, const QString& label, QWidget* value) {
        auto* caption = new PlainLabel(label, table);
        caption->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
    };
    // Makes a right-aligned label that has no cell yet; addRow, or the target row's layout, places
    // it.
    auto value = [&](const QString& text) {
        auto* label = new PlainLabel(text, table);
        label->setFont(monospace(true));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    addRow(0, QStringLiteral("Record Type"), value(QStringLiteral("CNAME")));
    addRow(1, QStringLiteral("Host / Name"), value(QStringLiteral("@ or www or store")));
    // A table row takes a single value widget, so the target label and its copy button are wrapped
    // in one cell.
    auto* targetCell = new QWidget(table);
    auto* targetRow = new QHBoxLayout(targetCell);
    targetRow->setContentsMargins(0, 0, 0, 0);
    targetRow->addStretch(1);
    // Created empty; render writes the target once a load has succeeded. The label starts as a
    // child of the table and moves to the cell when the row layout takes it in.
    cnameTarget_ = value(QString());
    cnameTarget_->setObjectName(QStringLiteral("cnameTarget"));
    cnameTarget_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* copyTarget = new QToolButton(targetCell);
    copyTarget->setObjectName(QStringLiteral("copyCnameTarget"));
    copyTarget->setAutoRaise(true);
    copyTarget->setIcon(MaterialIcon::themed(kCopy, ThemeInk::secondaryText, 18));
    copyTarget->setIconSize(QSize(18, 18));
    copyTarget->setToolTip(QStringLiteral("Copy target"));
    connect(copyTarget, &QToolButton::clicked, this,
            [this] { copy(config_.cnameTarget, QStringLiteral("CNAME target")); });
    targetRow->addWidget(cnameTarget_);
    targetRow->addWidget(copyTarget);
    addRow(2, QStringLiteral("Target / Points To"), targetCell);
    addRow(3, QStringLiteral("TTL"), value(QStringLiteral("3600 (Automatic)")));
    sslValue_ = value(QString());
    sslValue_->setObjectName(QStringLiteral("dnsSslStatus"));
    sslValue_->setWordWrap(true);
    sslValue_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.statusPalette().successAccent.name()));
    addRow(4, QStringLiteral("SSL / TLS"), sslValue_);
    // Gives spare width to the values, so the captions stay as narrow as their text.
    grid->setColumnStretch(1, 1);
    c->addWidget(table);

    auto* note = new QFrame(body);
    note->setObjectName(QStringLiteral("propagationBox"));
    const StatusPalette status = theme.statusPalette();
    // The object name limits the background and rounded corners to this frame, while the second
    // rule reaches the labels inside it. A plain QFrame selector would also match the labels, as
    // QLabel derives from QFrame.
    note->setStyleSheet(QStringLiteral("#propagationBox { background-color: %1; border-radius: 8px; } "
                                       "#propagationBox QLabel { color: %2; }")
                            .arg(status.infoContainer.name(), status.onInfoContainer.name()));
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(12, 10, 12, 10);
    auto* noteIcon = new PlainLabel(note);
    noteIcon->setPixmap(MaterialIcon::pixmap(kInfo, status.onInfoContainer, 18));
    noteRow->addWidget(noteIcon, 0, Qt::AlignTop);
    propagation_ = paragraph(QString(), note);
    propagation_->setObjectName(QStringLiteral("propagationNote"));
    noteRow->addWidget(propagation_, 1);
    c->addWidget(note);
    // Takes up the spare height, so the cards keep to the top in a tall window.
    column->addStretch(1);
}

// Returns without waiting for the answer; loadSettled tells when the load is over.
void StoreDomainScreen::reload()
{
    startDetached(fetch(), "StoreDomainScreen.load");
}

QCoro::Task<void> StoreDomainScreen::fetch()
{
    // Becomes null when the page is destroyed during the wait, which a plain this pointer could
    // not show.
    QPointer<StoreDomainScreen> self(this);
    loading_ = true;
    // Drops the error of the last load; otherwise render would go on showing it after a successful
    // retry.
    error_.reset();
    stack_->setCurrentWidget(spinner_);
    if (!repository_) {
        error_ = QStringLiteral("Failed to load domain configuration.");
    } else {
        std::optional<json::Object> answer;
        try {
            answer = co_await repository_->fetch();
        } catch (const std::exception& e) {
            // error_ belongs to the page, so even the failure may be stored only while the page
            // exists.
            if (self)
                error_ = errorText(e);
        }
        if (!self)
            co_return;
        // No answer here means the request threw and error_ is already set, so there is nothing
        // left to read.
        if (answer) {
            // Success needs both the flag and an object under "data". An answer of {"success":
            // true} alone ends in the error view and leaves config_ as it was.
            const json::Value* data = answer->if_contains("data");
            if (succeeded(*answer) && data && data->is_object()) {
                config_ = StoreDomainConfig::fromJson(data->get_object());
                // Both fields are overwritten with the stored values, so text typed but not saved
                // is lost on every successful load.
                subdomainField_->setText(config_.subdomain);
                customField_->setText(config_.customDomain);
            } else {
                error_ = json::readOptString(*answer, "error")
                             .value_or(QStringLiteral("Failed to load domain configuration."));
            }
        }
    }
    // Has to be cleared before render, which would otherwise keep the spinner up. The signal comes
    // last, so listeners find the page in its final state.
    loading_ = false;
    render();
    Q_EMIT loadSettled();
}

void StoreDomainScreen::render()
{
    // The order sets the priority: a running load hides an old error, and an error hides the
    // cards, whose labels are written only when there is neither.
    if (loading_) {
        stack_->setCurrentWidget(spinner_);
        return;
    }
    if (error_) {
        errorView_->setMessage(*error_);
        stack_->setCurrentWidget(errorView_);
        return;
    }
    // The placeholder goes to the label alone. config_ keeps its empty address, and that is what
    // refreshButtons uses to disable copying and visiting.
    liveAddress_->setText(config_.liveStoreUrl.isEmpty() ? QStringLiteral("https://...") : config_.liveStoreUrl);
    sslState_->setText(config_.sslStatus);
    cnameTarget_->setText(config_.cnameTarget);
    sslValue_->setText(config_.sslStatus);
    propagation_->setText(config_.propagationNote);
    refreshButtons();
    stack_->setCurrentWidget(cards_);
}

// Derives every button state from config_ and the two saving flags, so it can be called at any
// time after buildCards. Whoever changes one of these values has to call it, as render and both
// send coroutines do.
void StoreDomainScreen::refreshButtons()
{
    const bool hasAddress = !config_.liveStoreUrl.isEmpty();
    copyLink_->setEnabled(hasAddress);
    visit_->setEnabled(hasAddress);
    subdomainButton_->setBusy(savingSubdomain_);
    // Follows the stored domain and not the text in the field. With shop.example.com stored, the
    // remove button shows and the other reads "Update Domain"; with nothing stored, the remove
    // button is hidden and the other reads "Connect Domain".
    const bool stored = !config_.customDomain.isEmpty();
    removeButton_->setVisible(stored);
    removeButton_->setEnabled(!savingCustom_);
    customButton_->setText(stored ? QStringLiteral("Update Domain") : QStringLiteral("Connect Domain"));
    customButton_->setBusy(savingCustom_);
}

void StoreDomainScreen::updateSubdomain()
{
    // A second click or Enter during a save is dropped before the field is even checked.
    if (savingSubdomain_ || !subdomainField_->validate())
        return;
    // Surrounding spaces and capitals are not sent: " MyShop " would go out as "myshop".
    startDetached(sendSubdomain(subdomainField_->text().trimmed().toLower()), "StoreDomainScreen.saveSubdomain");
}

void StoreDomainScreen::updateCustomDomain(bool clear)
{
    // Removal skips the field check, so a half-typed or invalid domain cannot block it. The saving
    // flag still stops it, as connecting and removing write the same key.
    if (savingCustom_ || (!clear && !customField_->validate()))
        return;
    const QString value = clear ? QString() : StoreDomainConfig::hostNameOf(customField_->text());
    startDetached(sendCustomDomain(value, clear), "StoreDomainScreen.saveCustomDomain");
}

// Takes the text by value because the coroutine outlives the call; a reference to the caller's
// temporary would dangle after the first wait.
QCoro::Task<void> StoreDomainScreen::sendSubdomain(QString value)
{
    QPointer<StoreDomainScreen> self(this);
    if (!repository_)
        co_return;
    // Set before the first wait, so that updateSubdomain already refuses a second request when
    // control returns to the event loop.
    savingSubdomain_ = true;
    refreshButtons();
    json::Object body;
    body["subdomain"] = json::str(value);
    std::optional<json::Object> answer;
    QString failure;
    try {
        answer = co_await repository_->update(std::move(body));
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    // From here on members are used, so a page closed in the meantime ends the coroutine without a
    // message or signal.
    if (!self)
        co_return;
    savingSubdomain_ = false;
    refreshButtons();
    // Three outcomes: no answer means the request threw and failure holds the reason, a true
    // "success" is a stored change, and any other answer is a refusal with the server's own text
    // if it gives one.
    if (!answer) {
        showSnackBar(this, QStringLiteral("Error updating subdomain: ") + failure, snackColors::failure());
    } else if (succeeded(*answer)) {
        showSnackBar(this, QStringLiteral("Store subdomain updated successfully!"), snackColors::success(), 4000);
        // Fetches what the server stored instead of copying the typed value into config_, which
        // keeps its old content until that load succeeds.
        reload();
    } else {
        showSnackBar(this, reasonOf(*answer, QStringLiteral("Could not update subdomain.")), snackColors::failure());
    }
    Q_EMIT saveSettled();
}

// Takes the same steps as sendSubdomain but has its own flag, so a save of one address does not
// block the other. clear changes only what happens after a success: the field and the message.
QCoro::Task<void> StoreDomainScreen::sendCustomDomain(QString value, bool clear)
{
    QPointer<StoreDomainScreen> self(this);
    if (!repository_)
        co_return;
    savingCustom_ = true;
    refreshButtons();
    json::Object body;
    // A removal travels under the same key with an empty value, as updateCustomDomain passes an
    // empty string for it.
    body["custom_domain"] = json::str(value);
    std::optional<json::Object> answer;
    QString failure;
    try {
        answer = co_await repository_->update(std::move(body));
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    savingCustom_ = false;
    refreshButtons();
    if (!answer) {
        showSnackBar(this, QStringLiteral("Error saving custom domain: ") + failure, snackColors::failure());
    } else if (succeeded(*answer)) {
        // Empties the field at once, without waiting for the reload. A refused or failed removal
        // leaves the text in place.
        if (clear)
            customField_->setText(QString());
        showSnackBar(this,
                     clear ? QStringLiteral("Custom domain removed.")
                           : QStringLiteral("Custom domain updated! DNS changes may take some time to propagate."),
                     snackColors::success());
        reload();
    } else {
        showSnackBar(this, reasonOf(*answer, QStringLiteral("Could not update custom domain.")),
                     snackColors::failure());
    }
    Q_EMIT saveSettled();
}

// The label opens the message: "Store link" gives "Store link copied to clipboard!".
void StoreDomainScreen::copy(const QString& text, const QString& label)
{
    QGuiApplication::clipboard()->setText(text);
    showSnackBar(this, label + QStringLiteral(" copied to clipboard!"), std::nullopt, 2000);
}

void StoreDomainScreen::visitStore()
{
    const QString address = config_.liveStoreUrl;
    // The button is disabled without an address, but this method is public and can be called
    // directly.
    if (address.isEmpty())
        return;
    // Only a web address leaves the client: the server's text could name any scheme.
    if (!UrlLauncher::current().openWebAddress(address))
        showSnackBar(this, QStringLiteral("Could not launch store: ") + address, snackColors::failure());
}

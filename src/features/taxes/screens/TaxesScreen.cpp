/*
 * Shows the tax rules in the shared record list, with a menu on each row and an import button in
 * the title bar. readRows() keeps the fetched rules in the same order as the rows it returns, and
 * the form and the menu rely on this to find a rule by its row index. Setting the default and
 * importing run as detached coroutines that turn API errors into a snack bar and reload the list
 * after a change. The screen may close during their waits, so they check a guarded pointer before
 * touching it again.
 */
#include "features/taxes/screens/TaxesScreen.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/utils/PercentText.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/taxes/TaxesRepository.h"
#include "features/taxes/screens/TaxFormSheet.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace {
constexpr char16_t kAutoAwesome = 0xe65f;
constexpr char16_t kMoreVert = 0xe5d4;
} // namespace

TaxesScreen::TaxesScreen(QWidget* parent)
    : RecordListScreen(QStringLiteral("Taxes"), QStringLiteral("No tax rules yet."), QStringLiteral("taxesScreen"),
                       parent, QStringLiteral("Could not load tax rules."))
{
    // The screen can only be built while a root with an API client is running.
    AppProviders* providers = AppProviders::current();
    repository_ = std::make_unique<TaxesRepository>(*providers->api(), providers->database());
    import_ = titleBar()->addAction(kAutoAwesome, QStringLiteral("Load default tax rules for my country"),
                                    QStringLiteral("taxImportDefaults"));
    connect(import_, &QToolButton::clicked, this,
            [this] { startDetached(loadCountryDefaults(), "TaxesScreen.loadCountryDefaults"); });
}

// Defined here because deleting the repository through its unique_ptr needs the complete type.
TaxesScreen::~TaxesScreen() = default;

QCoro::Task<std::vector<RecordListScreen::Row>> TaxesScreen::readRows()
{
    QPointer<TaxesScreen> self(this);
    std::vector<TaxRuleModel> rules = co_await repository_->fetchTaxes();
    std::vector<Row> rows;
    // The screen closed during the fetch: its theme and rules_ are out of reach, and nobody needs
    // the rows.
    if (!self)
        co_return rows;
    const AppTheme theme = currentTheme();
    for (const TaxRuleModel& rule : rules) {
        QStringList parts;
        if (rule.isDefault)
            parts << QStringLiteral("Default");
        parts << (rule.active ? QStringLiteral("Active") : QStringLiteral("Inactive"));
        // A default rule in use reads "Default · Active", any other one just "Active" or
        // "Inactive".
        Row row{rule.id, rule.name, parts.join(QStringLiteral(" · ")), std::nullopt, false};
        row.badge = percentText(rule.rate);
        row.badgeFill = rule.active ? theme.colorScheme().primaryContainer : QColor(0xee, 0xee, 0xee);
        row.badgeInk = rule.active ? theme.colorScheme().onPrimaryContainer : QColor(0x42, 0x42, 0x42);
        rows.push_back(std::move(row));
    }
    // Replaced only after a successful fetch; a failing one throws before this and leaves the old
    // rules.
    rules_ = std::move(rules);
    co_return rows;
}

// Without an index the form creates a rule. An index outside the loaded rules throws from at().
QCoro::Task<bool> TaxesScreen::openForm(std::optional<int> index)
{
    std::optional<TaxRuleModel> rule;
    if (index)
        rule = rules_.at(std::size_t(*index));
    TaxesRepository* repository = repository_.get();
    // The builder holds its own copy of the rule, so a reload of the list does not change what the
    // form edits.
    AdaptiveSheetBuilder builder = [repository, rule](QWidget*) -> QWidget* { return new TaxFormSheet(*repository, rule); };
    const QVariant result = co_await showAdaptiveSheet(this, std::move(builder));
    // An invalid result converts to false, the same as a form closed without saving.
    co_return result.toBool();
}

QCoro::Task<void> TaxesScreen::removeRecord(QString id) { return repository_->deleteTax(std::move(id)); }

QWidget* TaxesScreen::trailingFor(int index)
{
    auto* menu = new QToolButton;
    menu->setObjectName(QStringLiteral("recordRowMenu"));
    menu->setToolTip(QStringLiteral("More"));
    menu->setAutoRaise(true);
    menu->setCursor(Qt::PointingHandCursor);
    menu->setIcon(MaterialIcon::themed(kMoreVert, ThemeInk::secondaryText, 22));
    // Hands over the lower left corner of the button, so the menu opens right beneath it.
    connect(menu, &QToolButton::clicked, this,
            [this, index, menu] { showRuleMenu(index, menu->mapToGlobal(QPoint(0, menu->height()))); });
    return menu;
}

void TaxesScreen::showRuleMenu(int index, const QPoint& globalPos)
{
    // The index was fixed when the button was made, and the rules may have become fewer since.
    if (index < 0 || std::size_t(index) >= rules_.size())
        return;
    // Rule and row are copied because a reload can replace both lists while the menu is open; the
    // actions then still concern the rule that was tapped.
    const TaxRuleModel rule = rules_[std::size_t(index)];
    const Row row = rows()[std::size_t(index)];
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("taxRuleMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!rule.isDefault) {
        QAction* makeDefault = menu->addAction(QStringLiteral("Set as default"));
        connect(makeDefault, &QAction::triggered, this,
                [this, rule] { startDetached(setDefault(rule), "TaxesScreen.setDefault"); });
    }
    QAction* remove = menu->addAction(QStringLiteral("Delete"));
    connect(remove, &QAction::triggered, this, [this, row] { startDetached(deleteRow(row), "TaxesScreen.deleteRow"); });
    // popup() returns at once, so the menu lives on the heap and deletes itself on closing.
    menu->popup(globalPos);
}

QCoro::Task<void> TaxesScreen::setDefault(TaxRuleModel rule)
{
    QPointer<TaxesScreen> self(this);
    try {
        co_await repository_->setDefaultTax(rule.id);
    } catch (const ApiException& e) {
        if (self)
            showSnackBar(this, e.message);
        // After a failure the list stays as it is, without a reload.
        co_return;
    }
    if (self)
        reload();
}

QCoro::Task<void> TaxesScreen::loadCountryDefaults()
{
    // One import at a time: a second press while one runs would send the same presets twice.
    if (importing_)
        co_return;
    QPointer<TaxesScreen> self(this);
    importing_ = true;
    import_->setEnabled(false);
    // A failure's message goes to the window the import started in, also after the screen closed.
    QPointer<QWidget> host = window();
    // Stays empty on failure, which keeps a failed import apart from one that had nothing to add.
    std::optional<TaxesRepository::CountryImport> result;
    try {
        result = co_await repository_->importCountryDefaults();
    } catch (const ApiException& e) {
        if (host)
            showSnackBar(host, e.message);
    }
    if (!self)
        co_return;
    importing_ = false;
    import_->setEnabled(true);
    if (result) {
        // Nothing was created, so the list on screen is still right and needs no reload.
        if (result->added == 0) {
            showSnackBar(this, QStringLiteral("Already up to date with ") + result->country + QStringLiteral(" defaults."));
        } else {
            showSnackBar(this, QStringLiteral("Added ") + QString::number(result->added)
                                   + QStringLiteral(" tax rule(s) for ") + result->country + u'.');
            reload();
        }
    }
    // Also sent after a failed import, but not when the screen closed in the meantime.
    Q_EMIT importFinished();
}

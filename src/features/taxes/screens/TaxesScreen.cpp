#include "features/taxes/screens/TaxesScreen.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/utils/Rounding.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DeleteConfirmation.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/FloatingActionButton.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/taxes/TaxesRepository.h"
#include "features/taxes/screens/TaxFormSheet.h"

#include <QAction>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr char16_t kAutoAwesome = 0xe65f;
constexpr char16_t kAdd = 0xe145;
constexpr char16_t kMoreVert = 0xe5d4;

class TaxTile : public QFrame {
public:
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
        QFrame::mouseReleaseEvent(event);
    }
};
} // namespace

TaxesScreen::TaxesScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("taxesScreen"));
    AppProviders* providers = AppProviders::current();
    repository_ = std::make_unique<TaxesRepository>(*providers->api(), providers->database());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PageTitleBar(QStringLiteral("Taxes"), this);
    import_ = bar->addAction(kAutoAwesome, QStringLiteral("Load default tax rules for my country"),
                             QStringLiteral("taxImportDefaults"));
    connect(import_, &QToolButton::clicked, this,
            [this] { startDetached(loadCountryDefaults(), "TaxesScreen.loadCountryDefaults"); });
    column->addWidget(bar);

    stack_ = new QStackedWidget;
    loading_ = new LoadingIndicator;
    loading_->setObjectName(QStringLiteral("taxesLoading"));
    error_ = new ErrorView(QString(), [this] { reload(); });
    error_->setObjectName(QStringLiteral("taxesError"));
    empty_ = new QLabel(QStringLiteral("No tax rules yet."));
    empty_->setObjectName(QStringLiteral("taxesEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    list_ = new QScrollArea;
    list_->setObjectName(QStringLiteral("taxesList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (QWidget* w : {loading_, static_cast<QWidget*>(error_), static_cast<QWidget*>(empty_), static_cast<QWidget*>(list_)})
        stack_->addWidget(w);
    column->addWidget(new DesktopContentArea(stack_, 1400, 32), 1);

    auto* add = new FloatingActionButton(kAdd, QStringLiteral("Add tax rule"), this);
    add->setObjectName(QStringLiteral("taxAdd"));
    connect(add, &QPushButton::clicked, this, [this] { startDetached(openTaxForm(std::nullopt), "TaxesScreen.openTaxForm"); });
    reload();
}

TaxesScreen::~TaxesScreen() = default;

void TaxesScreen::reload() { startDetached(load(), "TaxesScreen.load"); }

QCoro::Task<void> TaxesScreen::load()
{
    QPointer<TaxesScreen> self(this);
    const quint64 generation = ++generation_;
    stack_->setCurrentWidget(loading_);
    std::optional<std::vector<TaxRuleModel>> rules;
    QString message;
    try {
        rules = co_await repository_->fetchTaxes();
    } catch (const ApiException& e) {
        message = e.message;
    } catch (const std::exception& e) {
        qDebug() << "TaxesScreen.load error:" << e.what();
        message = QStringLiteral("Could not load tax rules.");
    }
    if (!self || generation != generation_)
        co_return;
    if (!rules) {
        error_->setMessage(message);
        stack_->setCurrentWidget(error_);
    } else {
        rules_ = std::move(*rules);
        showRules();
    }
    Q_EMIT settled();
}

void TaxesScreen::showRules()
{
    if (rules_.empty()) {
        stack_->setCurrentWidget(empty_);
        return;
    }
    const AppTheme theme = currentTheme();
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(16, 16, 16, 80);
    column->setSpacing(8);
    for (const TaxRuleModel& rule : rules_) {
        auto* tile = new TaxTile;
        tile->setObjectName(QStringLiteral("taxRow_") + rule.id);
        tile->setProperty("role", QStringLiteral("card"));
        tile->setCursor(Qt::PointingHandCursor);
        tile->onTap = [this, rule] { startDetached(openTaxForm(rule), "TaxesScreen.openTaxForm"); };
        auto* line = new QHBoxLayout(tile);
        line->setContentsMargins(12, 10, 8, 10);
        line->setSpacing(12);

        auto* badge = new QLabel(formatFixed(rule.rate, 0) + u'%');
        badge->setObjectName(QStringLiteral("taxRateBadge"));
        badge->setFixedSize(44, 44);
        badge->setAlignment(Qt::AlignCenter);
        const QColor fill = rule.active ? theme.colorScheme().primaryContainer : QColor(0xee, 0xee, 0xee);
        const QColor ink = rule.active ? theme.colorScheme().onPrimaryContainer : QColor(0x42, 0x42, 0x42);
        badge->setStyleSheet(QStringLiteral("background-color: %1; color: %2; border-radius: 22px; border: none; "
                                            "font-size: 12px; font-weight: bold;")
                                 .arg(fill.name(), ink.name()));
        line->addWidget(badge);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new QLabel(rule.name);
        name->setObjectName(QStringLiteral("taxRowName"));
        name->setStyleSheet(QStringLiteral("border: none; background: transparent; font-size: 15px; font-weight: 500;"));
        texts->addWidget(name);
        QStringList parts;
        if (rule.isDefault)
            parts << QStringLiteral("Default");
        parts << (rule.active ? QStringLiteral("Active") : QStringLiteral("Inactive"));
        auto* subtitle = new QLabel(parts.join(QStringLiteral(" · ")));
        subtitle->setObjectName(QStringLiteral("taxRowSubtitle"));
        subtitle->setStyleSheet(QStringLiteral("border: none; background: transparent; font-size: 13px; color: %1;")
                                    .arg(theme.secondaryText().name()));
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);

        auto* menu = new QToolButton;
        menu->setObjectName(QStringLiteral("taxRowMenu"));
        menu->setToolTip(QStringLiteral("More"));
        menu->setAutoRaise(true);
        menu->setCursor(Qt::PointingHandCursor);
        menu->setIcon(MaterialIcon::icon(kMoreVert, theme.secondaryText(), 22));
        connect(menu, &QToolButton::clicked, this,
                [this, rule, menu] { showRuleMenu(rule, menu->mapToGlobal(QPoint(0, menu->height()))); });
        line->addWidget(menu);
        column->addWidget(tile);
    }
    column->addStretch(1);
    delete list_->takeWidget();
    list_->setWidget(holder);
    stack_->setCurrentWidget(list_);
}

void TaxesScreen::showRuleMenu(const TaxRuleModel& rule, const QPoint& globalPos)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("taxRuleMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!rule.isDefault) {
        QAction* makeDefault = menu->addAction(QStringLiteral("Set as default"));
        connect(makeDefault, &QAction::triggered, this,
                [this, rule] { startDetached(setDefault(rule), "TaxesScreen.setDefault"); });
    }
    QAction* remove = menu->addAction(QStringLiteral("Delete"));
    connect(remove, &QAction::triggered, this, [this, rule] { startDetached(deleteRule(rule), "TaxesScreen.deleteRule"); });
    menu->popup(globalPos);
}

QCoro::Task<void> TaxesScreen::openTaxForm(std::optional<TaxRuleModel> rule)
{
    QPointer<TaxesScreen> self(this);
    TaxesRepository* repository = repository_.get();
    AdaptiveSheetBuilder builder = [repository, rule](QWidget*) -> QWidget* { return new TaxFormSheet(*repository, rule); };
    const QVariant result = co_await showAdaptiveSheet(this, std::move(builder));
    if (self && result.toBool())
        reload();
}

QCoro::Task<void> TaxesScreen::setDefault(TaxRuleModel rule)
{
    QPointer<TaxesScreen> self(this);
    try {
        co_await repository_->setDefaultTax(rule.id);
    } catch (const ApiException& e) {
        if (self)
            showSnackBar(this, e.message);
        co_return;
    }
    if (self)
        reload();
}

QCoro::Task<void> TaxesScreen::deleteRule(TaxRuleModel rule)
{
    QPointer<TaxesScreen> self(this);
    const std::optional<bool> confirmed =
        co_await confirmDeletion(this, rule.name, QStringLiteral("This cannot be undone."));
    if (!self || confirmed != true)
        co_return;
    try {
        co_await repository_->deleteTax(rule.id);
    } catch (const ApiException& e) {
        if (self)
            showSnackBar(this, e.message);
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
    // The message goes to the window the import started in, also after the screen closed.
    QPointer<QWidget> host = window();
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
        if (result->added == 0) {
            showSnackBar(this, QStringLiteral("Already up to date with ") + result->country + QStringLiteral(" defaults."));
        } else {
            showSnackBar(this, QStringLiteral("Added ") + QString::number(result->added) + QStringLiteral(" tax rule(s) for ")
                                   + result->country + u'.');
            reload();
        }
    }
    Q_EMIT importFinished();
}

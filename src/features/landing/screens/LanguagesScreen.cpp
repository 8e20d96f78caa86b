/*
 * Loads the offered languages, draws one card for each and saves the card the user picks as the
 * store default. Work runs in two detached coroutines, fetch() and save(), which record their
 * progress in the loading, failed and saving flags and call render() to turn that state into one
 * of three stacked pages. A successful save switches the client's locale and then loads the list
 * again, so the marked card comes from a fresh reply and not from the click. Both coroutines hold
 * a guarded pointer to the screen and check it after waiting, since the screen can be closed while
 * a request is running.
 */
#include "features/landing/screens/LanguagesScreen.h"

#include "core/api/ApiException.h"
#include "core/config/LocaleProvider.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LayoutButton.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "l10n/AppLocale.h"
#include "l10n/AppLocalizations.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr char16_t kCheckCircle = 0xe86c;

// The values are the indices in the stack, so they must keep the order in which the constructor
// inserts the pages: 0, 1, 2.
enum Page { LoadingPage, ErrorPage, ListPage };

// The label lets mouse events through, so a press on the flag or the name still reaches the card
// button beneath it.
QLabel* plain(const QString& text, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Beside the flag on either page, whatever the script of the name ("العربية" under "Arabic").
    alignToPage(label);
    return label;
}

} // namespace

// The pages are built before the closing reload(), because that call runs render() at once and
// needs the stack, the list page and its layout to exist.
LanguagesScreen::LanguagesScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("languagesScreen"));
    setAutoFillBackground(true);
    const AppProviders* providers = AppProviders::current();
    // Without running providers or an API client the repository stays null; fetch() then ends on
    // the error page and select() does nothing.
    if (ApiClient* api = providers ? providers->api() : nullptr)
        repository_ = std::make_unique<LanguagesRepository>(*api);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PageTitleBar(AppLocalizations::current().featureLanguages(), this));

    stack_ = new QStackedWidget(this);
    stack_->insertWidget(LoadingPage, new LoadingIndicator(stack_));
    stack_->insertWidget(ErrorPage,
                         new ErrorView(AppLocalizations::current().couldNotLoadLanguages(), [this] { reload(); }, stack_));
    auto* scroll = new QScrollArea(stack_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    listPage_ = new QWidget(scroll);
    auto* outer = new QVBoxLayout(listPage_);
    outer->setContentsMargins(24, 16, 24, 24);
    // The cards get a layout of their own inside the outer one, so render() can clear them without
    // touching the stretch that holds them at the top.
    list_ = new QVBoxLayout;
    list_->setSpacing(10);
    outer->addLayout(list_);
    outer->addStretch(1);
    scroll->setWidget(listPage_);
    stack_->insertWidget(ListPage, scroll);
    layout->addWidget(stack_, 1);
    reload();
}

LanguagesScreen::~LanguagesScreen() = default;

// Also the retry action of the error page. It may be called while an earlier load is still
// waiting, as fetch() drops the older reply.
void LanguagesScreen::reload() { startDetached(fetch(), "LanguagesScreen.load"); }

// Shows the loading page, waits for the list and stores either the languages or a failure. An
// exception and a missing repository both leave `loaded` empty, so they end on the same error
// page.
QCoro::Task<void> LanguagesScreen::fetch()
{
    QPointer<LanguagesScreen> self(this);
    // Each load takes a new number. If load 1 is still waiting when load 2 starts, generation_ is
    // 2 and the late reply of load 1 is dropped without changing the state or emitting
    // loadSettled().
    const int generation = ++generation_;
    loading_ = true;
    render();
    std::optional<LanguagesRepository::Languages> loaded;
    try {
        if (repository_)
            loaded = co_await repository_->fetchLanguages();
    } catch (const std::exception&) {
    }
    // The guarded pointer has to be tested first: with the screen gone, reading generation_ would
    // touch freed memory.
    if (!self || generation != generation_)
        co_return;
    loading_ = false;
    failed_ = !loaded;
    languages_ = std::move(loaded);
    render();
    Q_EMIT loadSettled();
}

// Ignored while another choice is being saved, without a repository, or when the code is already
// the default; selectionSettled() is not emitted in these cases. A QCoro task starts running at
// once, so saving_ is already set when this returns and a second click is turned away.
void LanguagesScreen::select(const QString& code)
{
    if (saving_ || !repository_ || (languages_ && languages_->defaultLanguage == code))
        return;
    startDetached(save(code), "LanguagesScreen.select");
}

// The code is taken by value because the coroutine outlives the call: a reference could dangle
// once it has suspended.
QCoro::Task<void> LanguagesScreen::save(QString code)
{
    QPointer<LanguagesScreen> self(this);
    saving_ = true;
    render();
    // The holder outlives this screen: a choice the server took is applied even when the screen closed
    // meanwhile, so the client speaks the language the server now records.
    const AppProviders* providers = AppProviders::current();
    // Fetched before the wait and held in a guarded pointer, so the switch below needs nothing
    // from the screen and is skipped if the holder itself has gone.
    QPointer<LocaleProvider> locale = providers ? providers->locale() : nullptr;
    // The outcome is kept in locals, so it can be acted on after the try block even when the
    // screen no longer exists. Only an ApiException supplies a text to show; after another
    // exception the cards simply return to their normal state.
    std::optional<QString> failure;
    bool accepted = false;
    try {
        co_await repository_->setDefault(code);
        accepted = true;
    } catch (const ApiException& e) {
        failure = e.message;
    } catch (const std::exception&) {
    }
    if (accepted && locale) {
        const AppLocale chosen(code);
        startDetached(locale->setLocale(chosen), "LanguagesScreen.setLocale");
    }
    // From here on members are used, so a closed screen ends the coroutine; the locale switch
    // above has already been started.
    if (!self)
        co_return;
    saving_ = false;
    if (accepted) {
        showSnackBar(this, AppLocalizations::current().storeLanguageUpdated(), snackColors::success());
        // saving_ is cleared before this, so the cards drawn after the load are selectable again.
        // The reload is not awaited: selectionSettled() reports that the choice was handled, while
        // loadSettled() reports the new list.
        reload();
    } else {
        if (failure)
            showSnackBar(this, *failure, snackColors::failure());
        render();
    }
    Q_EMIT selectionSettled();
}

// Picks the page from the flags, loading before failure before list, and rebuilds the cards from
// scratch. It must run after each change of those flags, as nothing else updates the page. The
// first two cases return before the list is cleared, so languages_ is read only when it holds a
// value.
void LanguagesScreen::render()
{
    if (loading_) {
        stack_->setCurrentIndex(LoadingPage);
        return;
    }
    if (failed_ || !languages_) {
        stack_->setCurrentIndex(ErrorPage);
        return;
    }
    clearLayout(list_);
    const AppTheme theme = currentTheme();
    auto* note = new PlainLabel(AppLocalizations::current().languagesNote(), listPage_);
    note->setObjectName(QStringLiteral("languagesNote"));
    note->setWordWrap(true);
    alignToPage(note);
    note->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.secondaryText().name()));
    list_->addWidget(note);
    // A theme may leave the container colour unset; the primary colour then marks the current
    // card.
    const QColor container = theme.colorScheme().primaryContainer.isValid() ? theme.colorScheme().primaryContainer
                                                                            : theme.colorScheme().primary;
    for (const LanguageModel& language : languages_->languages) {
        const bool current = language.code == languages_->defaultLanguage;
        auto* card = new LayoutButton(listPage_);
        card->setObjectName(QStringLiteral("languageCard_") + language.code);
        card->setProperty("current", current);
        card->setMinimumHeight(64);
        // While a save runs the other cards lose the pointing hand and, further down, show a
        // spinner, matching select(), which ignores clicks during that time.
        card->setCursor(current || saving_ ? Qt::ArrowCursor : Qt::PointingHandCursor);
        card->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 14px;"
                                           " text-align: left; }")
                                .arg(current ? container.name() : theme.surface().name(), theme.border().name()));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(14);
        auto* flag = plain(language.flag, card);
        QFont big = flag->font();
        big.setPixelSize(28);
        flag->setFont(big);
        row->addWidget(flag);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = plain(language.name, card);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        texts->addWidget(name);
        auto* native = plain(language.nativeName, card);
        native->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
        texts->addWidget(native);
        // The stretch gives the texts the spare width and pushes the check mark or spinner to the
        // far end of the card.
        row->addLayout(texts, 1);
        if (current) {
            auto* check = new PlainLabel(card);
            check->setObjectName(QStringLiteral("languageCurrent"));
            check->setPixmap(MaterialIcon::pixmap(kCheckCircle, theme.colorScheme().primary, 22));
            check->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(check);
        } else if (saving_) {
            auto* spinner = new LoadingIndicator(card);
            spinner->setObjectName(QStringLiteral("languageSaving"));
            spinner->setFixedSize(22, 22);
            spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(spinner);
        }
        // Copied for the click handler, because the reference points into languages_, which a
        // later load replaces.
        const QString code = language.code;
        connect(card, &QPushButton::clicked, this, [this, code] { select(code); });
        list_->addWidget(card);
    }
    stack_->setCurrentIndex(ListPage);
}

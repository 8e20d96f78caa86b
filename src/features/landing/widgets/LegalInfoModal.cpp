/*
 * Shows the published legal and information pages as a list in an adaptive sheet and opens a
 * chosen one in its own viewer. The constructor lays out the heading, a stack of four states and
 * the footer, then starts the first load. Each load sets the loading, error and payload members
 * and calls render, which turns them into visible texts and one of the stack's pages. A click on a
 * row hides the sheet's frame, pushes the viewer on the root navigator and brings the frame back
 * once that viewer is popped.
 */
#include "features/landing/widgets/LegalInfoModal.h"

#include "core/config/PlatformBrandingProvider.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "core/widgets/LayoutButton.h"
#include "features/landing/AppPagesService.h"
#include "features/landing/screens/DynamicPageViewerScreen.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Icon code points handed to MaterialIcon. All of them lie in the private use range below 0xFFFF,
// so a single char16_t holds each one.
constexpr char16_t kPolicy = 0xea17;
constexpr char16_t kClose = 0xe5cd;
constexpr char16_t kCloudOff = 0xe2c1;
constexpr char16_t kArticle = 0xef42;
constexpr char16_t kPrivacyTip = 0xf0dc;
constexpr char16_t kGavel = 0xe90e;
constexpr char16_t kCurrencyExchange = 0xeb70;
constexpr char16_t kInfo = 0xe88e;
constexpr char16_t kContactSupport = 0xe94c;
constexpr char16_t kChevron = 0xe5cc;
constexpr char16_t kShield = 0xe9e0;

// The values double as indexes into stack_. The constructor inserts the pages in this same order,
// and render selects them by these numbers, so a new state has to be added at the matching place
// in both.
enum Page { LoadingPage, ErrorPage, EmptyPage, ListPage };

QColor faded(const QColor& colour, int alpha)
{
    QColor c = colour;
    c.setAlpha(alpha);
    return c;
}

QLabel* plain(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* label = new PlainLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// Wraps a new modal in an adaptive sheet and finishes when the awaited sheet call does. The
// builder is a named local, so it lives in the coroutine's frame for the whole wait.
QCoro::Task<void> LegalInfoModal::show(QWidget* context)
{
    const AdaptiveSheetBuilder builder = [](QWidget* frame) -> QWidget* { return new LegalInfoModal(frame); };
    co_await showAdaptiveSheet(context, builder, std::nullopt, maxHeight, maxWidth);
}

LegalInfoModal::LegalInfoModal(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("legalInfoModal"));
    // Room for several rows at once; the frame still keeps to its 540 x 650 at most.
    setMinimumSize(400, 480);
    const AppTheme theme = currentTheme();
    const QColor primary = theme.colorScheme().primary;
    const AppProviders* providers = AppProviders::current();
    // Without an AppProviders instance the service is still created, but with a null api.
    service_ = std::make_unique<AppPagesService>(providers ? providers->api() : nullptr);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 10, 20, 16);
    column->setSpacing(12);
    auto* handle = new QFrame(this);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(theme.border().name()));
    column->addWidget(handle, 0, Qt::AlignHCenter);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    auto* badge = new PlainLabel(this);
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(MaterialIcon::pixmap(kPolicy, primary, 24));
    // The alpha has to be written with HexArgb, since plain name() drops it and the badge would be
    // solid. An alpha of 36 is 0x24, about 14 percent, so #3b82f6 would become #243b82f6. The
    // radius of 22 is half of the 44 pixel side, which makes a circle.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 22px;").arg(faded(primary, 36).name(QColor::HexArgb)));
    head->addWidget(badge);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = plain(AppPagesPayload::defaultTitle(), this, "legalTitle");
    QFont titleFont = title_->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    titles->addWidget(title_);
    subtitle_ = plain(AppPagesPayload::defaultSubtitle(), this, "legalSubtitle");
    subtitle_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    titles->addWidget(subtitle_);
    head->addLayout(titles, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("legalClose"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(MaterialIcon::themed(kClose, ThemeInk::secondaryText, 22));
    // If the sheet host reports that it closed nothing, the widget hides itself, so the button has
    // an effect outside a sheet too.
    connect(close, &QToolButton::clicked, this, [this] {
        if (!AdaptiveSheetHost::close(this))
            hide();
    });
    head->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(head);
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(theme.border().name()));
    column->addWidget(divider);

    stack_ = new QStackedWidget(this);
    // Loading
    auto* loadingPage = new QWidget(stack_);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new LoadingIndicator(loadingPage), 0, Qt::AlignHCenter);
    auto* loadingText = plain(QStringLiteral("Loading policies..."), loadingPage, "legalLoading");
    loadingText->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(loadingText);
    loadingColumn->addStretch(1);
    stack_->insertWidget(LoadingPage, loadingPage);
    // Error
    auto* errorPage = new QWidget(stack_);
    auto* errorColumn = new QVBoxLayout(errorPage);
    errorColumn->addStretch(1);
    auto* cloud = new PlainLabel(errorPage);
    cloud->setPixmap(MaterialIcon::pixmap(kCloudOff, theme.colorScheme().error, 44));
    errorColumn->addWidget(cloud, 0, Qt::AlignHCenter);
    auto* errorText = plain(QStringLiteral("Failed to load legal pages. Please check your connection."), errorPage,
                            "legalError");
    errorText->setAlignment(Qt::AlignCenter);
    errorText->setWordWrap(true);
    errorColumn->addWidget(errorText);
    auto* retryButton = new QPushButton(QStringLiteral("Retry"), errorPage);
    retryButton->setObjectName(QStringLiteral("legalRetry"));
    retryButton->setProperty("variant", QStringLiteral("outlined"));
    connect(retryButton, &QPushButton::clicked, this, &LegalInfoModal::retry);
    errorColumn->addWidget(retryButton, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    stack_->insertWidget(ErrorPage, errorPage);
    // Empty
    auto* emptyPage = new QWidget(stack_);
    auto* emptyColumn = new QVBoxLayout(emptyPage);
    emptyColumn->addStretch(1);
    auto* article = new PlainLabel(emptyPage);
    article->setPixmap(MaterialIcon::pixmap(kArticle, theme.secondaryText(), 44));
    emptyColumn->addWidget(article, 0, Qt::AlignHCenter);
    auto* emptyText = plain(QStringLiteral("No information pages are currently published for the mobile app."),
                            emptyPage, "legalEmpty");
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch(1);
    stack_->insertWidget(EmptyPage, emptyPage);
    // List
    auto* scroll = new QScrollArea(stack_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* listPage = new QWidget(scroll);
    auto* outer = new QVBoxLayout(listPage);
    outer->setContentsMargins(0, 4, 0, 4);
    // The rows get a layout of their own inside the outer one. Render can then clear list_ without
    // removing the stretch below it, which keeps a short list at the top.
    list_ = new QVBoxLayout;
    list_->setSpacing(8);
    outer->addLayout(list_);
    outer->addStretch(1);
    scroll->setWidget(listPage);
    stack_->insertWidget(ListPage, scroll);
    // Only the stack has a stretch factor, so it takes the height that the heading and the footer
    // leave.
    column->addWidget(stack_, 1);

    footer_ = new QWidget(this);
    footer_->setObjectName(QStringLiteral("legalFooter"));
    auto* footerColumn = new QVBoxLayout(footer_);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    auto* footerLine = new QFrame(footer_);
    footerLine->setFixedHeight(1);
    footerLine->setStyleSheet(QStringLiteral("background: %1;").arg(theme.border().name()));
    footerColumn->addWidget(footerLine);
    auto* footerRow = new QHBoxLayout;
    footerRow->addStretch(1);
    auto* shield = new PlainLabel(footer_);
    shield->setPixmap(MaterialIcon::pixmap(kShield, theme.secondaryText(), 14));
    footerRow->addWidget(shield);
    footerLabel_ = plain(QString(), footer_, "legalFooterText");
    footerLabel_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.secondaryText().name()));
    footerRow->addWidget(footerLabel_);
    footerRow->addStretch(1);
    footerColumn->addLayout(footerRow);
    column->addWidget(footer_);

    // This has to stay the last step. A QCoro task runs at once up to its first suspension, so
    // load calls render before the constructor returns, and render uses the title, stack, list and
    // footer built above.
    startDetached(load(false), "LegalInfoModal.load");
}

// Defined here because destroying the owned service needs the complete AppPagesService type, which
// this file includes.
LegalInfoModal::~LegalInfoModal() = default;

void LegalInfoModal::retry() { startDetached(load(true), "LegalInfoModal.retry"); }

// Runs one load from the loading state to its result. Both the first load and retry come through
// here and differ only in forceRefresh, which is passed on to the service.
QCoro::Task<void> LegalInfoModal::load(bool forceRefresh)
{
    // The modal can be destroyed while the request is awaited, so a guarded pointer is taken
    // before the wait and tested after it.
    QPointer<LegalInfoModal> self(this);
    // Numbers the loads so that only the latest one may write its result. If load 1 is still
    // waiting when load 2 starts, generation_ is 2, and load 1 resumes with 1, sees the difference
    // and leaves.
    const int generation = ++generation_;
    loading_ = true;
    // Only the error is cleared. An earlier payload stays, so its title, subtitle and footer
    // remain in place during a reload.
    error_.reset();
    render();
    std::optional<AppPagesPayload> payload;
    try {
        // A standard exception is swallowed below and leaves payload empty, which the code after
        // the wait treats like a result without a value: both lead to the error page.
        payload = co_await service_->getAppPagesPayload(forceRefresh);
    } catch (const std::exception&) {
    }
    // The order of the tests matters: generation_ is a member and may be read only once self is
    // known to be alive. An overtaken load leaves without touching the state or emitting
    // loadSettled.
    if (!self || generation != generation_)
        co_return;
    loading_ = false;
    if (payload)
        payload_ = std::move(payload);
    else
        error_ = QStringLiteral("Failed to load legal pages. Please check your connection.");
    render();
    // Emitted after success and failure alike, and after render, so a listener finds the final
    // page already selected.
    Q_EMIT loadSettled();
}

// Picks a row's icon and colour from words found anywhere in the slug, ignoring case. The first
// match wins: "Terms-and-Privacy" contains both words and gets the privacy accent, because that
// test comes first. A missing colour means the theme's primary, which render fills in.
LegalInfoModal::Accent LegalInfoModal::accentFor(const QString& slug)
{
    const QString s = slug.toLower();
    if (s.contains(QLatin1String("privacy")))
        return {kPrivacyTip, QColor(0x3B82F6)};
    if (s.contains(QLatin1String("term")))
        return {kGavel, QColor(0x10B981)};
    if (s.contains(QLatin1String("refund")) || s.contains(QLatin1String("cancellation")))
        return {kCurrencyExchange, QColor(0xF59E0B)};
    if (s.contains(QLatin1String("about")))
        return {kInfo, QColor(0x8B5CF6)};
    if (s.contains(QLatin1String("contact")))
        return {kContactSupport, std::nullopt};
    return {kArticle, std::nullopt};
}

// Decides the footer's text, or nullopt to hide the footer. Branding can veto it outright, and a
// payload must allow it with both of its flags. The payload's own text then goes before the
// branding version: with an empty footerText and a version of "1.0" the result is "1.0".
std::optional<QString> LegalInfoModal::footerText(const std::optional<AppPagesPayload>& payload,
                                                  bool brandingShowsVersion, const QString& brandingVersion)
{
    if (!brandingShowsVersion)
        return std::nullopt;
    if (payload && !(payload->footerVisible && payload->showAppVersion))
        return std::nullopt;
    QString text;
    if (payload && payload->footerText && !payload->footerText->isEmpty())
        text = *payload->footerText;
    else if (!brandingVersion.isEmpty())
        text = brandingVersion;
    // Text made up of blanks alone also hides the footer, while other text is returned untrimmed.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

// Brings all widgets in line with the current state and can be called repeatedly. The heading and
// footer are updated first, before the early returns, so they are right on every page of the
// stack.
void LegalInfoModal::render()
{
    const bool hasPayload = payload_.has_value();
    title_->setText(hasPayload && !payload_->modalTitle.isEmpty() ? payload_->modalTitle : AppPagesPayload::defaultTitle());
    subtitle_->setText(hasPayload && !payload_->modalSubtitle.isEmpty() ? payload_->modalSubtitle
                                                                        : AppPagesPayload::defaultSubtitle());
    const AppProviders* providers = AppProviders::current();
    const PlatformBrandingProvider* branding = providers ? providers->branding() : nullptr;
    // Without branding the version counts as allowed but empty, so a footer then appears only if
    // the payload brings its own text.
    const auto footer = footerText(payload_, branding ? branding->showAppVersion() : true,
                                   branding ? branding->appVersion() : QString());
    footer_->setVisible(footer.has_value());
    footerLabel_->setText(footer.value_or(QString()));

    if (loading_) {
        stack_->setCurrentIndex(LoadingPage);
        return;
    }
    // Tested before the payload, so a failed reload shows the error page even when an earlier
    // payload is still held.
    if (error_) {
        stack_->setCurrentIndex(ErrorPage);
        return;
    }
    if (!hasPayload || payload_->pages.empty()) {
        stack_->setCurrentIndex(EmptyPage);
        return;
    }
    // The old rows go first, otherwise a second successful load would add its rows below those of
    // the first.
    clearLayout(list_);
    const AppTheme theme = currentTheme();
    int index = 0;
    for (const AppPageModel& page : payload_->pages) {
        const Accent accent = accentFor(page.slug);
        const QColor colour = accent.colour.value_or(theme.colorScheme().primary);
        auto* row = new LayoutButton(stack_->widget(ListPage));
        row->setObjectName(QStringLiteral("legalPage_%1").arg(index++));
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(64);
        // The QPushButton selector keeps the border and background off the child labels, which
        // would take over a rule without a selector.
        row->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 14px;"
                                          " text-align: left; }")
                               .arg(theme.surface().name(), theme.border().name()));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 10, 12, 10);
        line->setSpacing(12);
        auto* glyph = new PlainLabel(row);
        glyph->setFixedSize(40, 40);
        glyph->setAlignment(Qt::AlignCenter);
        glyph->setPixmap(MaterialIcon::pixmap(accent.icon, colour, 22));
        glyph->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(faded(colour, 36).name(QColor::HexArgb)));
        // The labels on the row let mouse events through, so a press on the icon or the text
        // reaches the button beneath.
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(glyph);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = plain(page.title, row, "legalPageTitle");
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(title);
        const QString description = page.metaDescription && !page.metaDescription->trimmed().isEmpty()
                                        ? *page.metaDescription
                                        : QStringLiteral("View full details and policy");
        auto* sub = plain(QString(), row, "legalPageDescription");
        sub->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.secondaryText().name()));
        // Line breaks and runs of spaces are collapsed first, so the description stays on one
        // line. The 150 pixels taken off leave room for the margins, icon and chevron: a maxWidth
        // of 540 gives the text 390.
        sub->setText(sub->fontMetrics().elidedText(description.simplified(), Qt::ElideRight, maxWidth - 150));
        sub->setToolTip(plainToolTip(description));
        sub->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(sub);
        line->addLayout(texts, 1);
        auto* chevron = new PlainLabel(row);
        chevron->setPixmap(MaterialIcon::pixmap(kChevron, theme.secondaryText(), 20));
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(chevron);
        // The page is captured by value, so the handler does not depend on payload_, which a later
        // load replaces.
        connect(row, &QPushButton::clicked, this, [this, page] { openPage(page); });
        list_->addWidget(row);
    }
    stack_->setCurrentIndex(ListPage);
}

void LegalInfoModal::openPage(const AppPageModel& page)
{
    AppNavigator* nav = AppNavigator::root();
    // Tested before the viewer is created, so no widget without an owner is left behind when there
    // is no navigator.
    if (!nav)
        return;
    QWidget* viewer = DynamicPageViewerScreen::route(page);
    // The viewer stands above the sheet: the sheet steps aside while it is open and comes back after it.
    AdaptiveSheetHost* host = AdaptiveSheetHost::of(this);
    QPointer<QDialog> frame = host ? host->frame() : nullptr;
    if (frame) {
        frame->hide();
        // The handler has to disconnect itself, but its connection exists only after connect
        // returns. Sharing the handle lets the lambda see the value assigned afterwards.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(nav, &AppNavigator::pagePopped, frame, [frame, viewer, connection](QWidget* popped) {
            // Pops of other pages, such as one opened on top of the viewer, are ignored. The
            // viewer pointer is only compared, not dereferenced, so it does not matter whether the
            // widget still exists.
            if (popped != viewer)
                return;
            QObject::disconnect(*connection);
            if (frame)
                frame->show();
        });
    }
    // Pushed last, when the handler is already connected, so the viewer's pop cannot be missed.
    // Without a sheet frame the viewer is pushed with nothing to hide or restore.
    nav->push(viewer);
}

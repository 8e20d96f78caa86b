/*
 * Shows a page that a server describes as a JSON schema, and carries out the form submission and
 * actions that the schema asks for. A non-empty route starts fetchSchema(), which gets the schema
 * from the server or, for some failures, from the cache, and passes it to loadSchema(). State
 * changes such as loading, error or submitting are set first and followed by render(), which
 * compares keys of what is shown with the current state and rebuilds the parts that differ. The
 * form values and masked names are shared objects, used by the page, the element context and the
 * action dispatchers alike. Requests and callbacks can outlast the page, so they hold it weakly
 * and check it before touching it.
 */
#include "core/sdui/widgets/DynamicSchemaPage.h"

#include "core/api/ApiClient.h"
#include "core/config/ThemeProvider.h"
#include "core/providers/AppProviders.h"
#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SchemaCache.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiFormatError.h"
#include "core/sdui/SduiIconRegistry.h"
#include "core/sdui/SduiPageSchema.h"
#include "core/sdui/SduiRequest.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiDocumentPreviewBar.h"
#include "core/sdui/widgets/SduiOfflineBanner.h"
#include "core/sdui/widgets/SduiScrollArea.h"
#include "core/sdui/widgets/SduiSubmitBar.h"
#include "core/sdui/widgets/SduiTap.h"
#include "core/sdui/widgets/SduiThemeSelector.h"
#include "core/services/DynamicStringService.h"
#include "core/services/ShareSheet.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/KeptFieldFocus.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/SnackBar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The body keeps this much room below its content, clear of the floating button.
constexpr int kInset = 16;
// Added to kInset for the bottom margin of a scrolling layout, which comes to 16 + 80 = 96 pixels.
constexpr int kBottomRoom = 80;

// Part of the keys that decide on a rebuild, so that switching between light and dark renews the
// page's parts.
bool isDark() { return currentTheme().brightness() == Brightness::dark; }

// A free coroutine that takes the page as a weak pointer by value: the pointer is kept in the
// coroutine's own frame, and a tap that arrives after the page is gone ends without doing
// anything.
QCoro::Task<void> dispatchOnPage(QPointer<DynamicSchemaPage> page, json::Object action)
{
    if (page)
        co_await page->dispatchAction(std::move(action));
}

// An icon with a red count badge at its top right.
QIcon badgedIcon(const SduiIconRegistry::Icon& icon, const QColor& colour, qint64 count)
{
    constexpr int size = 24;
    QPixmap pixmap = MaterialIcon::pixmap(icon, colour, size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The text is capped to fit the small icon: 99 is written out, 100 becomes "99+".
    const QString text = count > 99 ? QStringLiteral("99+") : QString::number(count);
    QFont font = painter.font();
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    // Three pixels of room on either side of the text, but at least as wide as the badge is high.
    // A digit 5 pixels wide would need 11 and gets 14, which with the corner radius of 7 gives a
    // circle.
    const int width = std::max(14, QFontMetrics(font).horizontalAdvance(text) + 6);
    const QRectF badge(size - width, 0, width, 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QRgb(0xFFE53935)));
    painter.drawRoundedRect(badge, 7, 7);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, text);
    return QIcon(pixmap);
}

} // namespace

const QString DynamicSchemaPage::checkFieldsMessage = QStringLiteral("Please check the required fields");
const QString DynamicSchemaPage::printElsewhereMessage = QStringLiteral("Print options are available in the dispatch sheet.");

DynamicSchemaPage::DynamicSchemaPage(QWidget* parent) : DynamicSchemaPage(Inputs{}, parent) {}

DynamicSchemaPage::DynamicSchemaPage(Inputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), formValues_(std::make_shared<json::Object>()),
      maskedNames_(std::make_shared<QSet<QString>>()), formKey_(std::make_shared<SduiFormKey>())
{
    setObjectName(QStringLiteral("dynamicSchemaPage"));

    // The callbacks below capture this weak pointer and not `this`, because whoever holds them may
    // call after the page has been deleted.
    QPointer<DynamicSchemaPage> self(this);
    // The context receives the same value map and name set that the page holds, not copies. They
    // must therefore be changed in place; a new object in formValues_ or maskedNames_ would leave
    // the context with the old one.
    context_ = new DynamicSchemaContext(
        this, formValues_,
        [self](const QString& name, const json::Value& value) {
            if (self)
                self->setFormValue(name, value);
        },
        [self](json::Object action) { return dispatchOnPage(self, std::move(action)); }, resolveApiClient(),
        maskedNames_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    titleBar_ = new PageTitleBar(QString(), this);
    column->addWidget(titleBar_);
    bodyHost_ = new QWidget(this);
    bodyHost_->setObjectName(QStringLiteral("sduiBodyHost"));
    bodyLayout_ = new QVBoxLayout(bodyHost_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(0);
    column->addWidget(bodyHost_, 1);
    bottomHost_ = new QWidget(this);
    bottomLayout_ = new QVBoxLayout(bottomHost_);
    bottomLayout_->setContentsMargins(0, 0, 0, 0);
    bottomLayout_->setSpacing(0);
    column->addWidget(bottomHost_);

    // The keys record just whether the theme is dark, so a change between two themes of equal
    // brightness would look like no change. Clearing both forces the body, the title bar's buttons
    // and the floating button to be built again with the new colours.
    if (ThemeProvider* theme = ThemeProvider::current()) {
        connect(theme, &ThemeProvider::changed, this, [this] {
            shownBody_.reset();
            shownChrome_.reset();
            render();
        });
    }

    // Gives the page a body and a bottom area at once, also when there is no route and nothing
    // will be fetched.
    render();
    if (inputs_.route && !inputs_.route->isEmpty())
        startDetached(fetchSchema(), "DynamicSchemaPage.fetchSchema");
}

DynamicSchemaPage::~DynamicSchemaPage() = default;

void DynamicSchemaPage::setRoute(const std::optional<QString>& route)
{
    // Compared before the assignment, which would make the two equal. Setting the same route again
    // renders but does not fetch, and clearing the route leaves the present schema in place.
    const bool changed = route != inputs_.route;
    inputs_.route = route;
    render();
    if (changed && route && !route->isEmpty())
        startDetached(fetchSchema(), "DynamicSchemaPage.fetchSchema");
}

void DynamicSchemaPage::setTitle(const std::optional<QString>& title)
{
    inputs_.title = title;
    render();
}

void DynamicSchemaPage::setApiClient(ApiClient* apiClient)
{
    inputs_.apiClient = apiClient;
    render();
}

QString DynamicSchemaPage::displayTitle() const
{
    // Without a schema a null pointer goes in, leaving the title given from outside as the source.
    return SduiPageSchema::displayTitle(SduiPageSchema::rawTitle(schema_ ? &*schema_ : nullptr, inputs_.title));
}

ApiClient* DynamicSchemaPage::resolveApiClient() const
{
    // A client set on the page goes before the application's shared one. The result is null when
    // there is neither, and it is looked up anew for each use because both can change.
    if (inputs_.apiClient)
        return inputs_.apiClient;
    AppProviders* providers = AppProviders::current();
    return providers ? providers->api() : nullptr;
}

void DynamicSchemaPage::setFormValue(const QString& name, const json::Value& value)
{
    (*formValues_)[json::toJsonString(name)] = value;
}

void DynamicSchemaPage::showToast(const QString& message, bool isError)
{
    showSnackBar(this, message, isError ? errorToastColor() : successToastColor(), toastMs);
}

// Builds a dispatcher that does not depend on the page staying alive: the page is held weakly and
// the form objects are shared. An action still waiting for something can thus write a value after
// the page has closed, while reload and toast then do nothing.
SduiActionDispatcher DynamicSchemaPage::makeDispatcher()
{
    QPointer<DynamicSchemaPage> self(this);
    std::shared_ptr<json::Object> values = formValues_;
    SduiActionDispatcher::Fields fields;
    fields.apiClientGetter = [self]() -> ApiClient* { return self ? self->resolveApiClient() : nullptr; };
    fields.formKey = formKey_;
    fields.formValues = values;
    fields.maskedNames = maskedNames_;
    fields.setValue = [values](const QString& name, const json::Value& value) {
        (*values)[json::toJsonString(name)] = value;
    };
    fields.reload = [self] {
        if (self)
            startDetached(self->fetchSchema(), "DynamicSchemaPage.fetchSchema");
    };
    fields.showToast = [self](const QString& message, bool isError) {
        if (self)
            self->showToast(message, isError);
    };
    return SduiActionDispatcher(std::move(fields));
}

QCoro::Task<void> DynamicSchemaPage::dispatchAction(json::Object action)
{
    // A named local, so that the dispatcher lives in the coroutine frame until the awaited action
    // has finished.
    SduiActionDispatcher dispatcher = makeDispatcher();
    co_await dispatcher.dispatch(this, std::move(action));
}

// ---- loading ----------------------------------------------------------------------------------------------

void DynamicSchemaPage::loadSchema(json::Object schema)
{
    // Comes before anything is changed: if the check throws, the page keeps its former schema and
    // the values typed into it.
    SduiPageSchema::check(schema);
    formValues_->clear();
    // The inputs of the new schema mark themselves again as they are built.
    maskedNames_->clear();
    // Reads from `schema`, so it has to run before the move below empties it.
    SduiPageSchema::collectInitialValues(schema, *formValues_);
    schema_ = std::move(schema);
    // The generation is part of the keys of the title bar, the body and the bottom bar. Without
    // the increment a second schema would not replace the first one's widgets.
    ++schemaGeneration_;
}

QCoro::Task<void> DynamicSchemaPage::fetchSchema()
{
    if (!inputs_.route || inputs_.route->isEmpty())
        co_return;
    QPointer<DynamicSchemaPage> self(this);
    // Copied because setRoute() can change the input while the request is running; the answer is
    // then still cached under the route it was asked for.
    const QString route = *inputs_.route;
    QPointer<ApiClient> client = resolveApiClient();
    // The shared objects may go while the request runs (the window closes): held weakly.
    QPointer<AppProviders> providers = AppProviders::current();

    // Rendered before the first wait, so the loading indicator replaces the old content or the old
    // error while the request runs.
    loading_ = true;
    error_.reset();
    render();

    std::optional<json::Object> answer;
    std::optional<ApiException> apiError;
    QString failure;
    try {
        // A named value for the reason given in handleFormSubmit().
        QString get = QStringLiteral("GET");
        answer = co_await SduiRequest::send(client, route, std::move(get));
    } catch (const ApiException& e) {
        // Kept whole, not just its message, because the status code decides below whether the
        // cached copy may be used. This handler has to stand before the general one, which would
        // otherwise take the exception if it derives from std::exception.
        apiError = e;
        failure = e.message;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }

    if (answer) {
        // An answer that arrives but cannot be turned into a schema ends up as an error text. It
        // does not lead to the cache, since that branch is for requests without an answer.
        try {
            json::Object schema = SduiPageSchema::fromAnswer(*answer);
            SduiPageSchema::check(schema);
            // Stored even when the page has gone meanwhile: the next visit can use it offline.
            SchemaCache* cache = providers ? providers->schemaCache() : nullptr;
            if (cache && client)
                cache->put(route, schema, client.data());
            // The page is needed from here on; the caching above uses just locals and weakly held
            // shared objects.
            if (!self)
                co_return;
            loadSchema(std::move(schema));
            loading_ = false;
            // Takes the offline banner away after a successful retry, as the content now comes
            // from the server.
            fromCache_ = false;
            cachedAt_.reset();
            render();
            co_return;
        } catch (const SduiFormatError& e) {
            failure = e.text();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    } else if (apiError && (!apiError->statusCode || *apiError->statusCode >= 500) && self) {
        // Reached when the request failed without a status code or with one of 500 and above. A
        // 503 therefore shows the cached copy if there is one, while a 404 goes straight to the
        // error view.
        if (loadFromCache())
            co_return;
    }

    if (!self)
        co_return;
    loading_ = false;
    // The error is set beside a schema that may still be loaded. The body shows the error first,
    // so the earlier schema is hidden but not dropped.
    error_ = failure;
    render();
}

bool DynamicSchemaPage::loadFromCache()
{
    // Returns true after the cached schema has been loaded and rendered. On false the loading flag
    // is left as it was, and fetchSchema() goes on to clear it and show the error.
    if (!inputs_.route)
        return false;
    AppProviders* providers = AppProviders::current();
    SchemaCache* cache = providers ? providers->schemaCache() : nullptr;
    if (!cache)
        return false;
    try {
        std::optional<CachedSchema> copy = cache->get(*inputs_.route, resolveApiClient());
        if (!copy)
            return false;
        loadSchema(std::move(copy->schema));
        loading_ = false;
        error_.reset();
        fromCache_ = true;
        cachedAt_ = copy->cachedAt;
        // A banner dismissed on an earlier fallback must appear again for this one.
        bannerDismissed_ = false;
        render();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- submission -------------------------------------------------------------------------------------------

QCoro::Task<void> DynamicSchemaPage::handleFormSubmit(QString submitUrl)
{
    // Sends the form values to the address and reports the outcome in a toast. An empty address
    // ends the call before anything is validated or shown.
    if (submitUrl.isEmpty())
        co_return;
    // Invalid fields stop the submission before any request. Where no form state exists there is
    // nothing to validate, and the values are sent as they are.
    if (SduiFormState* form = formKey_->currentState(); form && !form->validate()) {
        showToast(checkFieldsMessage, true);
        co_return;
    }
    QPointer<DynamicSchemaPage> self(this);
    // While this is set, the submit bar's handler ignores further taps, which prevents a second
    // request. It is not part of the body's key, so the render leaves the input fields alone.
    submitting_ = true;
    render();

    // The schema may name the method in any case, "put" becoming "PUT"; without one the form is
    // posted.
    QString method = schema_ ? SduiAction::textOr(*schema_, "method", QStringLiteral("POST")).toUpper()
                             : QStringLiteral("POST");
    // Every argument a named value of the parameter's own type: GCC 12 destroys a temporary made inside a
    // co_await expression (a converted client pointer, a body wrapped into an optional) twice.
    QPointer<ApiClient> client = resolveApiClient();
    // A copy of the map, so typing during the request does not alter what is sent.
    std::optional<json::Value> body = *formValues_;
    std::optional<json::Object> answer;
    QString failure;
    try {
        answer = co_await SduiRequest::send(client, std::move(submitUrl), std::move(method), std::move(body));
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;

    if (answer) {
        showToast(SduiAction::textOr(*answer, "message", QStringLiteral("Submitted successfully")));
        AppNavigator* navigator = AppNavigator::of(this);
        // Closes the page only if it is still on top: a screen opened over it while the request
        // ran must not be popped in its place. The `true` is passed along as the result of the
        // page.
        if (navigator && navigator->top() == this && navigator->canPop())
            navigator->pop(QVariant(true));
    } else {
        showToast(failure, true);
    }
    // Tested a second time because the pop above may have deleted the page.
    if (self) {
        submitting_ = false;
        render();
    }
}

// ---- chrome -----------------------------------------------------------------------------------------------

QColor DynamicSchemaPage::pageBackground(bool loading) const
{
    const AppTheme theme = currentTheme();
    std::optional<QString> text;
    // While loading, only `loading_background_color` counts; the normal background is not used in
    // its place. Afterwards `background_color` goes before the `backgroundColor` of `style`.
    if (schema_) {
        if (loading) {
            text = json::readOptString(*schema_, "loading_background_color");
        } else {
            text = json::readOptString(*schema_, "background_color");
            if (!text) {
                if (const json::Object* style = json::asObject(json::find(*schema_, "style")))
                    text = json::readOptString(*style, "backgroundColor");
            }
        }
    }
    // Missing or blank text falls through to the defaults: fixed dark colours for a document
    // preview in the dark theme, else the theme's page background.
    if (text && !text->trimmed().isEmpty())
        return SduiIconRegistry::parseColor(text, theme.pageBackground());
    if (SduiPageSchema::isDocumentPreview(routeText()) && theme.brightness() == Brightness::dark)
        return loading ? QColor(QRgb(0xFF0B1120)) : QColor(QRgb(0xFF0F172A));
    return theme.pageBackground();
}

void DynamicSchemaPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), pageBackground(loading_));
}

void DynamicSchemaPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The floating button is in no layout, so it has to be moved by hand when the page changes
    // size.
    placeFab();
}

void DynamicSchemaPage::render()
{
    // Goes first, so that elements built further down in this pass find the current client in the
    // context.
    context_->setApiClient(resolveApiClient());
    // Going from loading to an error alters neither part of this key, so the title bar's buttons
    // and the floating button stay as they are.
    const std::pair<int, bool> chrome{schemaGeneration_, isDark()};
    if (shownChrome_ != chrome) {
        shownChrome_ = chrome;
        renderAppBar();
        renderFab();
    }
    // Outside the key because setTitle() can change the title without a new schema.
    titleBar_->setTitle(DynamicStringService::t(displayTitle()));
    renderBody();
    renderBottomBar();
    // The background depends on the loading flag and the route, which can change while no widget
    // is rebuilt.
    update();
    Q_EMIT stateChanged();
}

void DynamicSchemaPage::renderAppBar()
{
    const json::Object* appBar = schema_ ? json::asObject(json::find(*schema_, "app_bar")) : nullptr;
    const json::Value* showBack = appBar ? json::find(*appBar, "show_back_button") : nullptr;
    // The back button is forbidden only by a JSON `false`. A missing key, or another type such as
    // the text "false", leaves it allowed.
    titleBar_->setBackAllowed(!(showBack && showBack->is_bool() && !showBack->get_bool()));
    std::vector<QWidget*> actions;
    if (appBar) {
        if (const json::Array* list = json::asArray(json::find(*appBar, "actions"))) {
            for (const json::Value& entry : *list) {
                if (const json::Object* description = entry.if_object())
                    actions.push_back(buildAppBarAction(*description));
            }
        }
    }
    titleBar_->setActions(actions);
}

QWidget* DynamicSchemaPage::buildAppBarAction(const json::Object& description)
{
    const QString type = SduiAction::textOr(description, "type").toLower().trimmed();
    if (type == QLatin1String("theme_selector_dropdown"))
        return new SduiThemeSelector(titleBar_);

    // A full `action` object wins. Otherwise a bare `action_type` is wrapped, so "refresh" becomes
    // {"type": "refresh"}. With neither, the action stays empty and the button is disabled below.
    json::Object action;
    if (const json::Object* given = json::asObject(json::find(description, "action")))
        action = *given;
    else if (const json::Value* actionType = json::find(description, "action_type"))
        action = json::Object{{"type", *actionType}};

    const bool bell = type == QLatin1String("notification_bell");
    const json::Value* iconValue = json::find(description, "icon");
    const SduiIconRegistry::Icon icon = iconValue ? SduiIconRegistry::resolve(std::optional<QString>(json::textForm(*iconValue)))
                                                  : SduiIconRegistry::fallbackIcon();
    const json::Value* countValue = json::find(description, "badge_count");
    // A count that is missing or cannot be read as a whole number becomes 0, which means no badge.
    const double count = countValue ? json::numberOf(*countValue).value_or(0) : 0;
    const qint64 badge = json::wholeOf(count).value_or(0);

    auto* button = new QToolButton(titleBar_);
    button->setObjectName(QStringLiteral("sduiAppBarAction"));
    button->setProperty("actionType", type);
    // Other buttons report 0 even if their description has a count, in line with the icon, which
    // gets a badge for the bell alone.
    button->setProperty("badgeCount", bell && badge > 0 ? badge : 0);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setCursor(Qt::PointingHandCursor);
    const QColor colour = currentTheme().strongText();
    button->setIcon(bell && badge > 0 ? badgedIcon(icon, colour, badge) : MaterialIcon::icon(icon, colour, 24));
    if (const json::Value* label = json::find(description, "label"))
        button->setToolTip(plainToolTip(DynamicStringService::t(json::textForm(*label))));
    else if (bell)
        button->setToolTip(QStringLiteral("Notifications"));
    button->setEnabled(!action.empty());
    QPointer<DynamicSchemaPage> self(this);
    // The action is captured by value because the description belongs to the schema, which a
    // reload can replace. With the button as context, the connection ends together with it.
    connect(button, &QToolButton::clicked, button, [button, self, action] {
        SduiTap::run(button, [self, action] { return dispatchOnPage(self, action); });
    });
    return button;
}

void DynamicSchemaPage::renderFab()
{
    // Deleted later and not at once, since a press on this very button may have led to the render.
    if (fab_) {
        fab_->hide();
        fab_->deleteLater();
        fab_ = nullptr;
    }
    if (!schema_)
        return;
    const json::Object* description = json::asObject(json::find(*schema_, {"fab", "floating_action_button", "fab_action"}));
    if (!description)
        return;
    fab_ = DynamicSchemaParser::buildComponent(this, *description);
    fab_->setObjectName(fab_->objectName().isEmpty() ? QStringLiteral("sduiFab") : fab_->objectName());
    fab_->setProperty("sduiFab", true);
    // A child added to a page that is already visible stays hidden until it is shown explicitly.
    fab_->show();
    fab_->raise();
    placeFab();
}

void DynamicSchemaPage::placeFab()
{
    if (!fab_)
        return;
    fab_->adjustSize();
    const QSize size = fab_->sizeHint().expandedTo(fab_->minimumSizeHint());
    // The button sits 16 pixels above the bottom bar, or above the page's edge without one. In a
    // page 400 wide with the bar's top at 800, a button of 56 by 56 goes to x = 400 - 56 - 16 =
    // 328 and y = 728.
    const int bottom = bottomHost_->isVisible() ? bottomHost_->geometry().top() : height();
    fab_->setGeometry(width() - size.width() - 16, bottom - size.height() - 16, size.width(), size.height());
    fab_->raise();
}

void DynamicSchemaPage::renderBody()
{
    // Holds everything that decides which body is shown, with -1 standing for no schema. If
    // nothing in it changed, the widgets stay, and with them the cursor and what is being typed; a
    // new title, for example, does not disturb the form.
    const Shown shown{loading_, error_, schema_ ? schemaGeneration_ : -1, fromCache_ && !bannerDismissed_, isDark()};
    if (shownBody_ == shown)
        return;
    shownBody_ = shown;

    if (body_) {
        // The field being typed in keeps the keyboard until the new body has it again.
        if (std::optional<KeptFieldFocus::Field> typing = KeptFieldFocus::take(body_))
            KeptFieldFocus::keep(std::move(*typing), this);
        // Later: the element that asked for the change may be inside the old body.
        body_->hide();
        // Takes the old body out of the layout immediately, so it does not share the space with
        // the new one until its deletion.
        body_->setParent(nullptr);
        body_->deleteLater();
        body_ = nullptr;
    }

    QPointer<DynamicSchemaPage> self(this);
    // The order matters: a reload hides an earlier error or schema behind the indicator, and an
    // error hides a schema that is still loaded.
    if (loading_) {
        body_ = new LoadingIndicator(bodyHost_);
    } else if (error_) {
        body_ = new ErrorView(*error_, [self] {
            if (self)
                startDetached(self->fetchSchema(), "DynamicSchemaPage.fetchSchema");
        }, bodyHost_);
    } else if (!schema_) {
        body_ = new QWidget(bodyHost_);
    } else {
        auto* form = new QWidget(bodyHost_);
        form->setObjectName(QStringLiteral("sduiPageForm"));
        // Each new form gets its own state, owned by the form widget. Attaching it makes
        // handleFormSubmit() validate these fields and not those of the body just removed.
        formKey_->attach(new SduiFormState(form));
        auto* column = new QVBoxLayout(form);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        if (fromCache_ && !bannerDismissed_) {
            column->addWidget(new SduiOfflineBanner(
                cachedAt_,
                [self] {
                    if (!self)
                        return;
                    // The flag changes the body's key, so the render below really rebuilds it,
                    // this time without the banner.
                    self->bannerDismissed_ = true;
                    self->render();
                },
                [self] {
                    if (self)
                        startDetached(self->fetchSchema(), "DynamicSchemaPage.fetchSchema");
                },
                form));
        }
        column->addWidget(buildLayout(form), 1);
        body_ = form;
    }
    body_->setObjectName(body_->objectName().isEmpty() ? QStringLiteral("sduiBody") : body_->objectName());
    bodyLayout_->addWidget(body_);
    // Shown now, not when the layout gets to it: the page is complete when this returns.
    body_->show();
    // Keeps the floating button above the content after the new body has been put in.
    if (fab_)
        fab_->raise();
    // A reload swaps the body twice, form to indicator and indicator to form. The kept field waits
    // through the first swap, as the indicator has no input to give the keyboard to.
    if (!loading_)
        KeptFieldFocus::restore(this);
}

QWidget* DynamicSchemaPage::buildLayout(QWidget* form)
{
    // Requires a loaded schema; renderBody() calls this only after ruling out the case without
    // one.
    const json::Object& schema = *schema_;
    const QString layout = SduiPageSchema::layout(schema);
    const json::Value* listValue = json::find(schema, "components");
    const json::Value components = listValue ? *listValue : json::Value(json::Array{});

    if (layout == QLatin1String("tabs")) {
        const json::Value* tabs = json::find(schema, "tabs");
        // The page's own keys are rewritten as a tabs element for the parser. Without `tabs`, the
        // `components` list serves as the tabs.
        json::Object description{{"type", "tabs"}, {"tabs", tabs ? *tabs : components}};
        for (const char* key : {"initial_index", "is_scrollable"}) {
            const json::Value* value = json::find(schema, key);
            description[key] = value ? *value : json::Value(nullptr);
        }
        return DynamicSchemaParser::buildComponent(form, description);
    }

    auto* scroll = new SduiScrollArea(form);
    QWidget* content = scroll->content();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kInset, kInset, kInset, kInset + kBottomRoom);
    column->setSpacing(layout == QLatin1String("column") ? 0 : 8);
    if (layout == QLatin1String("grid") || layout == QLatin1String("grid_view")) {
        // The fallback applies to an absent key only; a value that is present, even null, is
        // handed on unchanged.
        auto passOn = [&schema](std::string_view key, int fallback) -> json::Value {
            const json::Value* value = json::find(schema, key);
            return value ? *value : json::Value(fallback);
        };
        const json::Object description{{"type", "grid_view"},
                                       {"cross_axis_count", passOn("cross_axis_count", 2)},
                                       {"spacing", passOn("spacing", 12)},
                                       {"run_spacing", passOn("run_spacing", 12)},
                                       {"components", components}};
        column->addWidget(DynamicSchemaParser::buildComponent(content, description));
    } else {
        for (QWidget* element : DynamicSchemaParser::buildChildren(content, components))
            column->addWidget(element);
    }
    // Takes up the spare height, so a few elements stay at the top and are not spread over the
    // page.
    column->addStretch(1);
    return scroll;
}

void DynamicSchemaPage::renderBottomBar()
{
    const bool preview = SduiPageSchema::isDocumentPreview(routeText());
    const json::Value* submitUrl = schema_ ? json::find(*schema_, "submit_url") : nullptr;
    // A document preview takes precedence: its bar is shown even if the schema has a submit
    // address.
    const QString kind = preview ? QStringLiteral("preview") : submitUrl ? QStringLiteral("submit") : QString();
    const QString label = submitUrl ? DynamicStringService::t(SduiAction::textOr(*schema_, {"submit_text", "submit_label"}, QStringLiteral("Submit")))
                                    : QString();
    // For a submit bar labelled "Save" in generation 3 and the dark theme this gives
    // "submit|Save|3d". The generation matters even when the label stays the same, as the new
    // schema may submit to another address.
    const QString key = kind + u'|' + label + u'|' + QString::number(schemaGeneration_) + (isDark() ? u'd' : u'l');
    if (!bottomBar_ || bottomBar_->property("sduiBarKey").toString() != key) {
        if (bottomBar_) {
            bottomBar_->hide();
            bottomBar_->setParent(nullptr);
            bottomBar_->deleteLater();
            bottomBar_ = nullptr;
            // Points to the same widget as bottomBar_ when it is set, so the two must be cleared
            // together.
            submitBar_ = nullptr;
        }
        QPointer<DynamicSchemaPage> self(this);
        if (preview) {
            bottomBar_ = new SduiDocumentPreviewBar([self] { if (self) self->printDocument(); },
                                                    [self] { if (self) self->shareDocument(); }, bottomHost_);
        } else if (submitUrl) {
            const QString address = json::textForm(*submitUrl);
            submitBar_ = new SduiSubmitBar(label, isDark(), [self, address] {
                if (self && !self->submitting_)
                    startDetached(self->handleFormSubmit(address), "DynamicSchemaPage.handleFormSubmit");
            }, bottomHost_);
            bottomBar_ = submitBar_;
        }
        if (bottomBar_) {
            bottomBar_->setProperty("sduiBarKey", key);
            bottomLayout_->addWidget(bottomBar_);
            bottomBar_->show();
        }
        // An empty host is hidden, which lets placeFab() measure from the page's lower edge.
        bottomHost_->setVisible(bottomBar_ != nullptr);
    }
    // Done on every render and kept out of the key, so the bar changes its state without being
    // rebuilt.
    if (submitBar_)
        submitBar_->setSubmitting(submitting_);
    // The bar may have appeared, gone or changed, which moves the line the floating button stands
    // on.
    placeFab();
}

void DynamicSchemaPage::printDocument()
{
    const json::Object* print = schema_ ? json::asObject(json::find(*schema_, "print_action")) : nullptr;
    if (!print) {
        showToast(printElsewhereMessage);
        return;
    }
    // The action is copied into the coroutine's parameter, so replacing the schema meanwhile does
    // not affect it.
    startDetached(dispatchAction(*print), "DynamicSchemaPage.print");
}

void DynamicSchemaPage::shareDocument()
{
    ShareSheet& sheet = ShareSheet::current();
    // The title goes in braces with the route on the next line: "Invoice" and "/doc/7" give
    // "{Invoice}" followed by "/doc/7". A toast appears only if the call returns true and the
    // sheet has a message to show.
    if (sheet.shareText(u'{' + displayTitle() + QStringLiteral("}\n") + routeText()) && !sheet.sharedMessage().isEmpty())
        showToast(sheet.sharedMessage());
}

#pragma once
// The screen of one server page: it fetches the page schema from its route, checks its version, seeds the
// page's form values from the components, and renders the body through DynamicSchemaParser inside a
// DynamicSchemaContext, framed by the schema's app bar, floating button and bottom bar (the form submit bar,
// or Print / Share on document previews). Every action of the page runs through a fresh
// SduiActionDispatcher. When the server cannot be reached (no answer, or a server error) the last copy
// loaded for the route is shown from the schema cache under an offline banner.
//
// Extension points: the component types come from DynamicSchemaParser's table, the action types from
// SduiActionDispatcher's; component sheets provide their own DynamicSchemaContext the same way this page
// does.

#include "core/json/Json.h"
#include "core/sdui/SduiFormKey.h"
#include "core/sdui/widgets/SduiActionDispatcher.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class ApiClient;
class DynamicSchemaContext;
class PageTitleBar;
class QVBoxLayout;
class SduiSubmitBar;

class DynamicSchemaPage : public QWidget {
    Q_OBJECT
public:
    // Fixed for the life of the page, except through the setters below.
    struct Inputs {
        // "/api/..." on the configured server, or a full address on it; absent or empty: no fetch at all.
        std::optional<QString> route;
        // The title when the schema names none.
        std::optional<QString> title;
        // Handed over by the opener; kept, not read.
        std::optional<json::Object> arguments;
        // The client of every request of the page; the application's when null.
        ApiClient* apiClient = nullptr;
    };

    static constexpr int toastMs = 3000;
    static QColor errorToastColor() { return QColor(QRgb(0xFFD32F2F)); }
    static QColor successToastColor() { return QColor(QRgb(0xFF388E3C)); }
    static const QString checkFieldsMessage;
    static const QString printElsewhereMessage;

    explicit DynamicSchemaPage(QWidget* parent = nullptr);
    explicit DynamicSchemaPage(Inputs inputs, QWidget* parent = nullptr);
    ~DynamicSchemaPage() override;

    const Inputs& inputs() const { return inputs_; }
    // A new, non-empty route fetches again; the others only rebuild.
    void setRoute(const std::optional<QString>& route);
    void setTitle(const std::optional<QString>& title);
    void setApiClient(ApiClient* apiClient);

    // ---- state ----
    // One map for the whole life of the page, shared with its context scope and every dispatcher.
    const std::shared_ptr<json::Object>& formValues() const { return formValues_; }
    const std::optional<json::Object>& schema() const { return schema_; }
    bool isLoading() const { return loading_; }
    const std::optional<QString>& error() const { return error_; }
    bool isSubmitting() const { return submitting_; }
    bool isFromCache() const { return fromCache_; }
    const std::optional<QDateTime>& cachedAt() const { return cachedAt_; }
    bool isBannerDismissed() const { return bannerDismissed_; }
    // The title as the title rule gives it (before translation).
    QString displayTitle() const;
    DynamicSchemaContext* context() const { return context_; }
    PageTitleBar* titleBar() const { return titleBar_; }

    // ---- operations ----
    QCoro::Task<void> fetchSchema();
    // Runs one action map through a new dispatcher; completes when it is done.
    QCoro::Task<void> dispatchAction(json::Object action);
    // Validates the page form and sends every form value to `submitUrl` with the schema's method.
    QCoro::Task<void> handleFormSubmit(QString submitUrl);
    void showToast(const QString& message, bool isError = false);
    void setFormValue(const QString& name, const json::Value& value);
    // The `apiClient` input, else the application's client.
    ApiClient* resolveApiClient() const;
    // The page background: the schema's colour for the state, a dark preview colour on document previews
    // in the dark theme, else the theme's page background.
    QColor pageBackground(bool loading) const;
    SduiActionDispatcher makeDispatcher();

Q_SIGNALS:
    // After every change of state that was put on screen.
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Applies a schema that passed the checks: clears and reseeds the form values.
    void loadSchema(json::Object schema);
    bool loadFromCache();
    void render();
    void renderAppBar();
    void renderBody();
    void renderFab();
    void renderBottomBar();
    void placeFab();
    QWidget* buildLayout(QWidget* form);
    QWidget* buildAppBarAction(const json::Object& description);
    void printDocument();
    void shareDocument();
    QString routeText() const { return inputs_.route.value_or(QString()); }

    Inputs inputs_;
    std::shared_ptr<json::Object> formValues_;
    // The names of the page's masked inputs, shared with its scope and its dispatchers.
    std::shared_ptr<QSet<QString>> maskedNames_;
    std::shared_ptr<SduiFormKey> formKey_;
    std::optional<json::Object> schema_;
    bool loading_ = false;
    std::optional<QString> error_;
    bool submitting_ = false;
    bool fromCache_ = false;
    std::optional<QDateTime> cachedAt_;
    bool bannerDismissed_ = false;
    // Counts loaded schemas, so that the body and the chrome are built again only when they change.
    int schemaGeneration_ = 0;

    DynamicSchemaContext* context_ = nullptr;
    PageTitleBar* titleBar_ = nullptr;
    QWidget* bodyHost_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* bottomHost_ = nullptr;
    QVBoxLayout* bottomLayout_ = nullptr;
    QWidget* bottomBar_ = nullptr;
    SduiSubmitBar* submitBar_ = nullptr;
    QWidget* fab_ = nullptr;

    struct Shown {
        bool loading = false;
        std::optional<QString> error;
        int generation = -1;
        bool banner = false;
        bool dark = false;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> shownBody_;
    std::optional<std::pair<int, bool>> shownChrome_;
};

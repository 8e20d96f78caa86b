#pragma once
// Runs one server-driven action (an action map) in a screen's context: it canonicalises the type, gives the
// host's hook the first look, and runs the behaviour of that type: requests under the server-described
// request rule, navigation through SduiComponentRegistry, toasts through the host, and, when a write cannot
// reach the server, the offline rule of SduiOfflineRule.
//
// A host builds a dispatcher for every dispatch and keeps it until dispatch() completes (a coroutine local
// does). The dispatcher keeps no state between calls: it reads and writes the host's own form values.
//
// Behaviours are looked up by canonical type in one table (behaviours() in the .cpp); a type without a
// behaviour does nothing and shows nothing. Running here: navigate, toast_and_navigate, form_submit,
// api_post, open_url, refresh_sheet and refresh_dashboard, pop and navigate_back, reload and refresh,
// open_remote_sheet and open_quotation_modal (SduiComponentSheet::open), open_modal, action_sheet and
// modal_form (SduiDynamicFormSheet), item_detail and view_detail (SduiItemDetailSheet), show_post_sale_sheet
// (the invoice actions sheet), load_rx_to_pos and load_repair_to_pos (the counter-sale hand-off, then the
// counter sale), filter_view, dialog (the attendance PIN dialog) and open_chat. The native sheets, dialogs and
// pages of features come from NativeScreenHooks.

#include "core/json/Json.h"
#include "core/sdui/SduiFormKey.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ApiClient;
class QWidget;

class SduiActionDispatcher {
public:
    using ApiClientGetter = std::function<ApiClient*()>;
    using SetValue = std::function<void(const QString& name, const json::Value& value)>;
    using Reload = std::function<void()>;
    using ShowToast = std::function<void(const QString& message, bool isError)>;
    // The host's first look at every action; true means the host has handled it.
    using BeforeDispatch = std::function<QCoro::Task<bool>(QWidget* context, json::Object action)>;

    struct Fields {
        ApiClientGetter apiClientGetter;
        // Validates the host's form before a form submission; none, or no form on screen, counts as valid.
        std::shared_ptr<SduiFormKey> formKey;
        // The host's own map, shared.
        std::shared_ptr<json::Object> formValues;
        // The names of the host's masked inputs (DynamicSchemaContext::markMasked), shared; none: no such input.
        std::shared_ptr<QSet<QString>> maskedNames;
        SetValue setValue;
        Reload reload;
        ShowToast showToast;
        BeforeDispatch beforeDispatch;
    };

    explicit SduiActionDispatcher(Fields fields);

    const Fields& fields() const { return fields_; }

    // Runs one action map in `context` (the element that raised it); completes when its handling is over.
    // Failures end in a toast or in nothing; none reaches the caller.
    QCoro::Task<void> dispatch(QWidget* context, json::Object action);

    // One server call of the dispatcher and its sheets, with the endpoint exactly as given.
    QCoro::Task<json::Object> request(QString endpoint, QString method, std::optional<json::Value> data = std::nullopt);

    // Behaviour signature: the dispatcher, the dispatch context (null once it is gone), the action map, the
    // client asked for at entry.
    struct Run {
        SduiActionDispatcher& dispatcher;
        QPointer<QWidget> context;
        json::Object action;
        QPointer<ApiClient> client;
    };
    using Behaviour = std::function<QCoro::Task<void>(Run& run)>;

    // Shared by the behaviours.
    void toast(const QString& message, bool isError = false) const;
    void reload() const;
    json::Object& formValues() const { return *fields_.formValues; }
    QSet<QString> maskedNames() const { return fields_.maskedNames ? *fields_.maskedNames : QSet<QString>(); }
    bool validateForm() const;
    // Opens the screen of a route over the context's page (replacing it when asked); false when the
    // context is gone.
    static bool openRoute(const QPointer<QWidget>& context, const QString& route, const json::Object& arguments,
                          bool replace);
    // Opens an address of a server answer in an outside application: its "url", else "print_url", else
    // "whatsapp_url". A failure is ignored.
    static void openAnswerAddress(const json::Object& answer);

private:
    Fields fields_;
};

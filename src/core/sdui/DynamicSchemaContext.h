#pragma once
// The scope a screen of server-described components places above them: through it every component reads
// and writes the form values of the page it stands on, runs the action of a tap, and reaches the API
// client, without being handed any of them.
//
// The providing screen makes one as a direct child of itself; a component looks it up with of(). Two
// screens provide it: the page host around its whole screen, and the component sheet around its body.
//
// Contract for the components: an input shows formValues()[name] when present (else its own initial
// value) and reports every change through setValue(); a tappable component hands its action map to
// dispatch(); a component that calls the server itself uses apiClient() and does nothing when it is null;
// every component builds without a scope above it, and its tap then runs nothing.

#include "core/json/Json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class ApiClient;

class DynamicSchemaContext : public QObject {
    Q_OBJECT
public:
    using SetValue = std::function<void(const QString& name, const json::Value& value)>;
    using Dispatch = std::function<QCoro::Task<void>(json::Object action)>;

    // `formValues` is the provider's own map, shared: what one party writes, the others see at once;
    // `maskedNames`, shared the same way, the names of the inputs that mask what is typed (none: a set of
    // its own).
    DynamicSchemaContext(QObject* provider, std::shared_ptr<json::Object> formValues, SetValue setValue,
                         Dispatch dispatch, ApiClient* apiClient,
                         std::shared_ptr<QSet<QString>> maskedNames = nullptr);

    // The nearest scope above `node` (or provided by `node` itself), or null.
    static DynamicSchemaContext* of(const QObject* node);

    json::Object& formValues() const { return *formValues_; }
    const std::shared_ptr<json::Object>& sharedFormValues() const { return formValues_; }
    void setValue(const QString& name, const json::Value& value) const;
    // Runs one action map; completes when the action is over. Never fails.
    QCoro::Task<void> dispatch(json::Object action) const;
    ApiClient* apiClient() const;
    // An input that masks what is typed (a password-style field) marks its name: its value is a secret
    // whatever the name says, and never goes into an address.
    void markMasked(const QString& name) const { maskedNames_->insert(name); }
    const QSet<QString>& maskedNames() const { return *maskedNames_; }

    // The provider's client changed (it is resolved anew on every build); components that depend on the
    // scope follow changed().
    void setApiClient(ApiClient* apiClient);

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<json::Object> formValues_;
    std::shared_ptr<QSet<QString>> maskedNames_;
    SetValue setValue_;
    Dispatch dispatch_;
    QPointer<ApiClient> apiClient_;
};

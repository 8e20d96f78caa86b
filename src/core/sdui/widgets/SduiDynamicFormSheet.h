#pragma once
// A form the server describes (a title, typed fields, initial values, a submit address, a method and a
// button label), either fetched from its endpoint or given by the opener. The entered values go back as one
// JSON object in the fields' order, with "store_id" added when a store is selected. It stands as a sheet
// (header with a close button; closes with true after a save) or inline in a screen.
//
// Requests go through ApiClient::requestRaw: the configured origin only, the client's headers and bounds,
// and the status read here ("only a 2xx is success"). A failure replaces the form by its message and a
// "Retry" that loads the description again; what the user had typed is put back into the fields that are
// still there.

#include "core/json/Json.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class ApiClient;
class ProgressButton;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

class SduiDynamicFormSheet : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        // Where the description is fetched when none is given, and where it is submitted when it names no
        // submit address.
        QString endpoint;
        std::optional<json::Object> schema;
        // Called once after every successful save.
        std::function<void()> onSaved;
        bool isSheet = false;
        // The client of every request; the application's when null.
        ApiClient* apiClient = nullptr;
    };

    // One field of the description.
    struct Field {
        QString name;
        QString type;
        QString label;
        bool required = false;
        json::Value initial;
        json::Value options;
        QString helperText;
        std::optional<int> maxLength;
    };

    static QColor saveColor() { return QColor(QRgb(0xFF10B981)); }
    static QColor sheetColor() { return QColor(QRgb(0xFF0F172A)); }

    explicit SduiDynamicFormSheet(Inputs inputs, QWidget* parent = nullptr);
    ~SduiDynamicFormSheet() override;

    // Opens the form in the adaptive sheet (a dialog on wide windows, a bottom sheet on narrow ones);
    // completes with true after a save, an invalid value when closed without one.
    static QCoro::Task<QVariant> show(QWidget* context, Inputs inputs);

    // The text of a "number" field as it is sent: an integer, else a decimal number, else the text itself.
    static json::Value numberValue(const QString& text);
    // True, 1, "1" or "true".
    static bool isOn(const json::Value& value);
    // The method a submission goes out with: PUT, PATCH and DELETE as named, anything else POST.
    static QString sendMethod(const QString& method);

    // ---- state ----
    bool isLoading() const { return loading_; }
    bool isSubmitting() const { return submitting_; }
    const std::optional<QString>& message() const { return message_; }
    const QString& title() const { return title_; }
    const QString& method() const { return method_; }
    const std::vector<Field>& fields() const { return fields_; }
    // The object a submission would send now (store id included).
    json::Object payload() const;

    QCoro::Task<void> fetchFormSchema();
    QCoro::Task<void> submitForm();

private:
    struct Typed {
        QHash<QString, QString> texts;
        QHash<QString, json::Value> values;
        QHash<QString, json::Array> pairs;
    };

    void loadSchemaData(const json::Object& description);
    void render();
    QWidget* buildForm();
    QWidget* buildField(const Field& field, QWidget* parent);
    bool validate();
    Typed typedNow() const;
    void restore(const Typed& typed);
    void retry();
    ApiClient* client() const;
    QString fullPath(const QString& address) const;

    Inputs inputs_;
    bool loading_ = true;
    bool submitting_ = false;
    std::optional<QString> message_;
    QString title_ = QStringLiteral("Form");
    QString submitUrl_;
    std::optional<QString> submitLabel_;
    QString method_ = QStringLiteral("POST");
    std::vector<Field> fields_;
    // Field name to its text (every kind but the pair lists), its state value (switches), its pair list.
    QHash<QString, QString> texts_;
    QHash<QString, json::Value> values_;
    QHash<QString, json::Array> pairLists_;
    // What was typed before the last failed submission, put back by the next load.
    std::optional<Typed> carried_;

    QLabel* titleLabel_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* formPage_ = nullptr;
    ProgressButton* saveButton_ = nullptr;
    QHash<QString, QLabel*> errorLabels_;
};

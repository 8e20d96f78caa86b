#pragma once
// A sheet of server-described components. Its components stand in a DynamicSchemaContext that shares the
// host page's form values, and their actions run through the sheet's own rules: close the sheet and hand
// the action to the host's dispatcher in the context the sheet was opened from, stack a second sheet over
// it, or reload it in place from its source endpoint.
//
// The remote sheet (a sheet description fetched from a sheet address) lives here too: open() runs one,
// fetchSheetBody() reads one description, withFormValueQuery() puts the host's form values into a reload's
// address.

#include "core/json/Json.h"
#include "core/sdui/SduiFormKey.h"
#include "core/sdui/widgets/SduiActionDispatcher.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class DynamicSchemaContext;
class QLabel;
class QVBoxLayout;

class SduiComponentSheet : public QWidget {
    Q_OBJECT
public:
    static const QString missingEndpointMessage;
    static const QString notASchemaMessage;

    // `fields`: the host dispatcher's fields (form values, toasts, reload, client); `openedFrom`: the
    // element whose page opened the sheet.
    SduiComponentSheet(SduiActionDispatcher::Fields fields, QPointer<QWidget> openedFrom, QString title,
                       json::Array components, std::optional<QString> sourceEndpoint, QWidget* parent = nullptr);
    ~SduiComponentSheet() override;

    // Shows a component sheet in the adaptive sheet; completes when it closes.
    static QCoro::Task<void> show(QWidget* context, SduiActionDispatcher::Fields fields, QString title,
                                  json::Array components, std::optional<QString> sourceEndpoint = std::nullopt);

    // Runs a remote sheet: fetches the action's sheet address and shows what the answer asks for. Failures
    // end in a toast.
    static QCoro::Task<void> open(QWidget* context, json::Object action, SduiActionDispatcher::Fields fields);

    // The sheet description at an address ("schema", else "cart_sheet", else the whole answer), applying an
    // answer's "theme"; none after a failure, which is shown as a toast.
    static QCoro::Task<std::optional<json::Object>> fetchSheetBody(SduiActionDispatcher::Fields fields,
                                                                   QString endpoint);

    // The address with the form values appended as a query (form encoding, a space is "+"): every value
    // that is neither null, a list nor a map, in the map's order. Values of password and PIN fields are
    // never put into an address.
    static QString withFormValueQuery(const QString& endpoint, const json::Object& formValues,
                                      const QSet<QString>& masked = {});

    const QString& title() const { return title_; }
    const json::Array& components() const { return components_; }
    const std::optional<QString>& sourceEndpoint() const { return sourceEndpoint_; }

    // Refetches the sheet's content from `endpoint` (with the form values as a query) and rebuilds it.
    QCoro::Task<void> reloadInPlace(QString endpoint);
    // The sheet's dispatch: runs one action of a component inside the sheet.
    QCoro::Task<void> handleAction(json::Object action);

private:
    void rebuild();
    QCoro::Task<void> stackSheet(QString type, json::Object action);

    SduiActionDispatcher::Fields fields_;
    QPointer<QWidget> openedFrom_;
    QString title_;
    json::Array components_;
    std::optional<QString> sourceEndpoint_;
    std::shared_ptr<SduiFormKey> formKey_;
    DynamicSchemaContext* context_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QWidget* body_ = nullptr;
};

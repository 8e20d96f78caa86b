#pragma once
// The state of one salon or repair sale screen, from opening to closing: the fetched schema and its status,
// the search text and chosen category that filter the catalog, the screen's own cart, and the form values
// that the screen's action dispatchers and the sheets they open share. Items reach the cart through the
// server's "add_to_cart" actions, which the screen hands to takeAction() before any dispatcher sees them;
// checkout gives the cart to the server's checkout sheet, and a reload the server asks for starts afresh.

#include "core/json/Json.h"
#include "core/utils/CurrencyFormatter.h"
#include "features/pos_universal/LocalCart.h"
#include "features/pos_universal/PosScreenModel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class ApiClient;

class UniversalPosProvider : public QObject {
    Q_OBJECT
public:
    enum class Status { loading, loaded, error };

    static const QString checkoutTitle;
    static const QString emptyCartMessage;
    static const QString noCheckoutMessage;

    explicit UniversalPosProvider(QString route, QObject* parent = nullptr);

    const QString& route() const { return route_; }
    Status status() const { return status_; }
    const std::optional<QString>& errorMessage() const { return error_; }
    // The last schema read; kept through a failed fetch, though the screen shows it only while loaded.
    const std::optional<PosScreenModel>& schema() const { return schema_; }
    // The schema while it is shown (status loaded), else null.
    const PosScreenModel* shownSchema() const;
    // Counts the schemas read, so that a screen rebuilds what they describe only when a new one arrives.
    int schemaGeneration() const { return generation_; }
    LocalCart& cart() { return cart_; }
    const LocalCart& cart() const { return cart_; }
    // One map for the life of the screen, shared with its dispatchers and their sheets.
    const std::shared_ptr<json::Object>& formValues() const { return formValues_; }

    const QString& searchText() const { return search_; }
    void setSearchText(const QString& text);
    // None: every category.
    const std::optional<json::Value>& selectedCategory() const { return category_; }
    void selectCategory(std::optional<json::Value> id);

    // The catalog items the search text and category let through, in schema order.
    std::vector<const PosCatalogItem*> filteredItems() const;
    static bool matches(const PosCatalogItem& item, const std::optional<json::Value>& category, const QString& search);

    // GETs the route with `client` and applies what comes back (or the failure), unless this provider is gone.
    QCoro::Task<void> fetchScreen(QPointer<ApiClient> client);
    // The page object of an answer: its "schema" when not null, else the answer itself; throws
    // SduiFormatError when that is not an object or cannot be read.
    static PosScreenModel readAnswer(const json::Object& answer);

    // The screen's first look at an action. Only a "type" of exactly "add_to_cart" is taken (handled); its
    // "item" object, when there is one, goes into the cart, and the toast says what happened.
    struct Taken {
        bool handled = false;
        std::optional<QString> toast;
        bool isError = false;
    };
    Taken takeAction(const json::Object& action);

    // The cart bar's text: the template with "{count}" and "{total}" filled in.
    QString cartBarLabel(const CurrencyFormatter& money) const;

    // What a tap on the cart bar does: an error message to show, or the remote sheet action to dispatch
    // (the cart's items are then in the form values under "items").
    struct Checkout {
        std::optional<QString> error;
        std::optional<json::Object> action;
    };
    Checkout prepareCheckout();
    // The checkout sheet's address: the endpoint, "?" (or "&" after an existing "?"), "cart=" and the cart
    // preview as compact JSON encoded as a URI component.
    static QString checkoutAddress(const QString& endpoint, const json::Array& preview);

    // After a reload asked for by the server: empty cart, no form values (the fetch is the caller's).
    void resetForReload();

Q_SIGNALS:
    void changed();

private:
    QString route_;
    Status status_ = Status::loading;
    std::optional<QString> error_;
    std::optional<PosScreenModel> schema_;
    int generation_ = 0;
    LocalCart cart_;
    std::shared_ptr<json::Object> formValues_ = std::make_shared<json::Object>();
    QString search_;
    std::optional<json::Value> category_;
};

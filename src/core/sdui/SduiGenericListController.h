#pragma once
// The state of a server-described list screen: one JSON answer (title, search, metrics, action buttons,
// records, or a form in place of the list), fetched from one route with an optional search term. The search
// text is debounced: each change restarts one timer and only its expiry fetches. A load is never cancelled
// by a newer one; the last answer to arrive is the one shown. The screen observes changed().
//
// Requests go through ApiClient::requestRaw: only the configured server, with the client's own headers,
// bounds and store, and the status read here (exactly 200 is a list).

#include "core/json/Json.h"

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>
#include <vector>

class ApiClient;

class SduiGenericListController : public QObject {
    Q_OBJECT
public:
    static constexpr int searchDebounceMs = 350;

    struct Metric {
        QString label;
        QString value;
        char16_t icon = 0;
        QColor color;
    };
    struct EmptyView {
        QString title;
        QString description;
        // The button is offered only when the answer has actions to run.
        std::optional<QString> buttonLabel;
    };

    // `api`: the client of every request; the application's when null.
    SduiGenericListController(QString route, std::optional<QString> title, ApiClient* api = nullptr,
                              QObject* parent = nullptr);

    const QString& route() const { return route_; }
    bool isLoading() const { return loading_; }
    const std::optional<QString>& error() const { return error_; }
    const std::optional<json::Object>& data() const { return data_; }
    // Counts the answers taken, so that observers rebuild the records only when they changed.
    int dataGeneration() const { return generation_; }

    // ---- reading the answer ----
    QString title() const;
    bool isForm() const;
    bool showsSearch() const;
    QString searchHint() const;
    // The metrics of a "metrics_row" or "stats_row" component, else the wallet totals of "metrics".
    std::vector<Metric> metrics() const;
    // The object entries of "actions".
    std::vector<json::Object> actions() const;
    // The object entries of "items".
    std::vector<json::Object> items() const;
    EmptyView emptyView() const;
    // The action the empty view's button runs: the one whose "id" is the empty state's "action_key", else
    // the first form action, else the first entry; none when that is no object.
    std::optional<json::Object> emptyViewAction() const;

    // ---- search ----
    const QString& searchText() const { return searchText_; }
    // Takes the field's text and restarts the debounce; the fetch follows its expiry.
    void setSearchText(const QString& text);
    // Empties the search and fetches at once.
    void clearSearch();
    QTimer& searchDebounce() { return debounce_; }

    // ---- loading ----
    // The address of the route with "search=" and the query (percent-encoded as a URI component).
    static QString listAddress(const QString& route, const QString& query);
    QCoro::Task<void> fetchData(QString query = {});
    // Fetches again with the trimmed search text, without waiting.
    void refresh();

    // ---- shared reading rules ----
    // The glyph of an icon name of these lists; the tap glyph for any name it does not know.
    static char16_t iconFor(const json::Value* value);
    // Six or eight hexadecimal digits (every "#" dropped, alpha first); anything else is green #10B981.
    static QColor parseColor(const QString& text);
    static QColor green() { return QColor(0x10, 0xB9, 0x81); }

Q_SIGNALS:
    void changed();

private:
    ApiClient* client() const;

    QString route_;
    std::optional<QString> title_;
    QPointer<ApiClient> api_;
    bool loading_ = true;
    std::optional<QString> error_;
    std::optional<json::Object> data_;
    int generation_ = 0;
    QString searchText_;
    QTimer debounce_;
};

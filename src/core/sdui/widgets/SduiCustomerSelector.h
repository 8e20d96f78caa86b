#pragma once
// "customer_picker" / "customer_selector": finds a customer of the tenant's CRM by a search on the server
// (sent once the text has stood unchanged for 300 ms), or lets the cashier type a name and a phone. The
// chosen customer's id ("server_id" before "id"), name and phone go into three form values of the page.

#include "core/json/Json.h"

#include <QCoroTask>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class LoadingIndicator;

class SduiCustomerSelector : public QWidget {
    Q_OBJECT
public:
    static constexpr int debounceMs = 300;
    static const QString requiredMessage;

    SduiCustomerSelector(const json::Object& description, QWidget* parent);

    static QWidget* build(QWidget* context, const json::Object& description);

    // The id a row stands for: its "server_id" as text, else its "id", else empty.
    static QString idOf(const json::Object& row);

    QString idFieldName() const;
    QString nameFieldName() const;
    QString phoneFieldName() const;
    QString searchEndpoint() const;

    const std::vector<json::Object>& rows() const { return rows_; }
    const std::optional<json::Object>& selected() const { return selected_; }
    bool isLoading() const { return loading_; }
    // Shows the results of one search answer (what the server sent under "customers").
    void selectCustomer(const json::Object& row);

private:
    void restore();
    void onSearchChanged(const QString& text);
    QCoro::Task<void> search(QString text);
    void clearSelected();
    void write(const QString& name, const QString& value);
    void showRows();
    void refreshHeading();
    void refreshSearchEnd();

    json::Object description_;
    QTimer debounce_;
    QString pending_;
    bool loading_ = false;
    std::vector<json::Object> rows_;
    std::optional<json::Object> selected_;

    QLineEdit* search_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLabel* nameError_ = nullptr;
    QListWidget* results_ = nullptr;
    QWidget* chip_ = nullptr;
    QLabel* chipText_ = nullptr;
    QToolButton* clear_ = nullptr;
    LoadingIndicator* spinner_ = nullptr;
};

#pragma once
#include "core/utils/CurrencyFormatter.h"
#include "features/sales_targets/SalesTargetsBundle.h"
#include "features/sales_targets/SalesTargetsRepository.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class ErrorView;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// Monthly sales targets, one month at a time: the company target with its progress and the salespeople's
// targets, as the server reports them; "Edit" sets them for the month shown.
class SalesTargetsScreen : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static const QString fallbackError;
    static const QStringList monthNames;

    // On the API client of the running root, with the signed-in company's currency and the local clock.
    explicit SalesTargetsScreen(QWidget* parent = nullptr);
    SalesTargetsScreen(ApiClient& api, CurrencyFormatter money, Clock clock, QWidget* parent = nullptr);

    int year() const { return year_; }
    int month() const { return month_; }
    const std::optional<SalesTargetsBundle>& bundle() const { return bundle_; }

    // Steps the month shown by -1 or +1 and loads it.
    void changeMonth(int step);

private:
    SalesTargetsScreen(ApiClient* api, CurrencyFormatter money, Clock clock, QWidget* parent);

    QDate today() const;
    void reload();
    QCoro::Task<void> load(quint64 generation, int year, int month);
    QCoro::Task<void> openEdit();
    void render();

    std::optional<SalesTargetsRepository> repository_;
    CurrencyFormatter money_;
    Clock clock_;
    int year_ = 0;
    int month_ = 0;
    quint64 generation_ = 0;
    bool loading_ = true;
    std::optional<QString> failure_;
    std::optional<SalesTargetsBundle> bundle_;

    QLabel* monthLabel_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* loadingView_ = nullptr;
    ErrorView* error_ = nullptr;
    QWidget* page_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

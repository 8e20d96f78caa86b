#pragma once
#include "core/utils/CurrencyFormatter.h"
#include "core/utils/DateRange.h"
#include "features/sales/SalesRepository.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ListStates;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class SaleListModel;
class SaleRowDelegate;

// The sale history of the current store: a search over the loaded list, the payment-due and date filters,
// a table on wide windows and cards on narrow ones; a sale opens its detail. Search typing narrows the
// loaded list on the device; submitting, the chips and refresh ask the server again. A list that had to come
// from the device's recent sales (server unreachable) says so above the rows.
class SalesScreen : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static const QString fallbackError;
    // The note over the device's own sales, saying why the server's list is not shown.
    static QString deviceNote(const SaleListResult& result);
    // The filter keys of the chips, left to right.
    static const QStringList filterKeys;

    // `initialTag`: searched for on opening; `initialDueFilter`: the filter to start with. On the API client
    // of the running root, with the signed-in company's currency.
    explicit SalesScreen(std::optional<QString> initialTag = std::nullopt,
                         std::optional<QString> initialDueFilter = std::nullopt, QWidget* parent = nullptr);
    ~SalesScreen() override;

    // Tests fix "today"; by default the local clock. Set before the screen is first shown.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    const QString& filter() const { return filter_; }
    const QString& query() const { return query_; }
    const std::optional<QString>& tag() const { return tag_; }
    const std::optional<DateRange>& dateRange() const { return range_; }
    const SaleListModel& model() const { return *model_; }
    bool showsTable() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QDate today() const;
    void reload();
    QCoro::Task<void> load(quint64 generation, SaleListFilter filter);
    void chooseFilter(const QString& key);
    QCoro::Task<void> pickDateRange();
    void clearTag();
    void onTyped(const QString& text);
    void renderChips();
    void renderRows();
    void updateLayoutMode();
    void openSale(int row);

    std::optional<SalesRepository> repository_;
    CurrencyFormatter money_;
    Clock clock_;
    QString query_;
    std::optional<QString> tag_;
    QString filter_ = QStringLiteral("all");
    std::optional<DateRange> range_;
    quint64 generation_ = 0;
    bool loading_ = true;
    std::optional<QString> failure_;
    bool fromDevice_ = false;
    bool started_ = false;

    QLineEdit* search_ = nullptr;
    QAction* clearAction_ = nullptr;
    std::vector<QPushButton*> chips_;
    QPushButton* tagChip_ = nullptr;
    QLabel* note_ = nullptr;
    ListStates* states_ = nullptr;
    QWidget* listPage_ = nullptr;
    QWidget* header_ = nullptr;
    QListView* list_ = nullptr;
    SaleListModel* model_ = nullptr;
    SaleRowDelegate* delegate_ = nullptr;
};

#pragma once
#include "core/models/VectorListModel.h"
#include "features/storefront/ProductReviewListing.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ApiClient;
class FilterChipRow;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class ReviewCardDelegate;
class SearchLineEdit;

// The moderation of the storefront's product reviews: counts and average, a search, filters by state or
// stars, approve or hide each review, delete it after a question, and the two review settings. Every change
// the server confirms reloads the list; a failure is reported and leaves the list as it was.
class ProductReviewsScreen : public QWidget {
    Q_OBJECT
public:
    static const QStringList routeNames;

    explicit ProductReviewsScreen(QWidget* parent = nullptr);
    ~ProductReviewsScreen() override;

    static void defineRoute();

    const QString& filter() const { return filter_; }
    bool isLoading() const { return loading_; }
    const VectorListModel<ProductReviewRecord>& reviews() const { return *model_; }
    const ProductReviewListing::Stats& stats() const { return stats_; }
    const ProductReviewListing::Settings& settings() const { return settings_; }
    QListView* list() const { return list_; }
    ReviewCardDelegate* delegate() const { return delegate_; }

    void reload();

Q_SIGNALS:
    // A load ended (whatever its outcome).
    void settled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> load(quint64 generation, ApiClient::Query query);
    void chooseFilter(const QString& value);
    void resetAndReload();
    QCoro::Task<void> toggleApproval(QString id, bool approved);
    QCoro::Task<void> deleteReview(QString id);
    QCoro::Task<void> showSettings();
    void render();

    QPointer<ApiClient> api_;
    QString filter_ = QStringLiteral("all");
    quint64 generation_ = 0;
    bool loading_ = false;
    bool started_ = false;
    ProductReviewListing::Stats stats_;
    ProductReviewListing::Settings settings_;

    QLabel* pendingBadge_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* approved_ = nullptr;
    QLabel* pending_ = nullptr;
    QLabel* average_ = nullptr;
    SearchLineEdit* search_ = nullptr;
    FilterChipRow* chips_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* loadingView_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyMessage_ = nullptr;
    QListView* list_ = nullptr;
    VectorListModel<ProductReviewRecord>* model_ = nullptr;
    ReviewCardDelegate* delegate_ = nullptr;
};

#pragma once
#include "core/models/VectorListModel.h"
#include "features/storefront/StoreInquiryListing.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ApiClient;
class FilterChipRow;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class InquiryCardDelegate;
class SearchLineEdit;

// The inbox of questions that storefront visitors left: a search, the state filter, and for each inquiry the
// ways to reach the customer (call, WhatsApp, e-mail), its state (unread, contacted, closed) and delete. The
// links go only through the client's URL launcher; a change the server confirms reloads the inbox, a failure
// is reported and leaves it as it was.
class StoreInquiriesScreen : public QWidget {
    Q_OBJECT
public:
    static const QStringList routeNames;

    explicit StoreInquiriesScreen(QWidget* parent = nullptr);
    ~StoreInquiriesScreen() override;

    static void defineRoute();

    const QString& filter() const { return filter_; }
    bool isLoading() const { return loading_; }
    qint64 unreadCount() const { return unread_; }
    qint64 totalCount() const { return total_; }
    const VectorListModel<StoreInquiryRecord>& inquiries() const { return *model_; }
    QListView* list() const { return list_; }
    InquiryCardDelegate* delegate() const { return delegate_; }
    // The state menu last opened from a card (null when none is open).
    QMenu* statusMenu() const;

    void reload();

Q_SIGNALS:
    void settled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> load(quint64 generation, ApiClient::Query query);
    void chooseFilter(const QString& value);
    void openLink(const QUrl& url);
    void showStatusMenu(const StoreInquiryRecord& inquiry, const QRect& area);
    QCoro::Task<void> updateStatus(QString id, QString state);
    QCoro::Task<void> deleteInquiry(QString id);
    void render();

    QPointer<ApiClient> api_;
    QString filter_ = QStringLiteral("all");
    qint64 unread_ = 0;
    qint64 total_ = 0;
    quint64 generation_ = 0;
    bool loading_ = false;
    bool started_ = false;

    QLabel* newBadge_ = nullptr;
    SearchLineEdit* search_ = nullptr;
    FilterChipRow* chips_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* loadingView_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QListView* list_ = nullptr;
    VectorListModel<StoreInquiryRecord>* model_ = nullptr;
    InquiryCardDelegate* delegate_ = nullptr;
    QPointer<QMenu> menu_;
};

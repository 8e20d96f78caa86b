#pragma once
#include "core/models/VectorListModel.h"
#include "features/storefront/CatalogRepository.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class CatalogCardDelegate;
class FloatingActionButton;
class ListStates;
class QListView;

// The published catalog links of the business: each with its product count and expiry, a copy button that
// puts the link on the clipboard and a revoke button (after a question); the add button opens the publish
// sheet with the products the server offers.
class CatalogScreen : public QWidget {
    Q_OBJECT
public:
    static const QString routeName;
    static const QString loadFailure;

    explicit CatalogScreen(QWidget* parent = nullptr);
    ~CatalogScreen() override;

    // Opens this screen for the route name "catalog".
    static void defineRoute();

    bool isLoading() const { return loading_; }
    const VectorListModel<PublishedCatalogModel>& catalogs() const { return *model_; }
    const std::vector<CatalogProductOption>& products() const { return products_; }
    QListView* list() const { return list_; }
    CatalogCardDelegate* delegate() const { return delegate_; }

    // Reads the list again (the retry action, pulling down, after a publish or a revoke).
    void reload();

Q_SIGNALS:
    // A read ended, with a list or an error.
    void settled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> load(quint64 generation);
    void copyLink(const QString& url);
    QCoro::Task<void> revoke(PublishedCatalogModel catalog);
    QCoro::Task<void> openPublish();
    void render();

    std::optional<CatalogRepository> repository_;
    std::vector<CatalogProductOption> products_;
    quint64 generation_ = 0;
    bool loading_ = true;
    bool failed_ = false;
    bool started_ = false;

    ListStates* states_ = nullptr;
    QListView* list_ = nullptr;
    VectorListModel<PublishedCatalogModel>* model_ = nullptr;
    CatalogCardDelegate* delegate_ = nullptr;
    FloatingActionButton* add_ = nullptr;
};

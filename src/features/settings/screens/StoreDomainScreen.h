#pragma once
#include "features/settings/StoreDomainConfig.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

class ApiClient;
class ErrorView;
class FormTextField;
class LoadingIndicator;
class ProgressButton;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class StorefrontDomainRepository;

// The web addresses of the tenant's online storefront: the live address, the permanent cloud subdomain,
// an optional custom domain with the DNS record that points it at the platform, and the certificate state
// the server reports. The server owns the configuration; the page reads it on opening and after every
// successful change.
class StoreDomainScreen : public QWidget {
    Q_OBJECT
public:
    // On the API client of the running root.
    explicit StoreDomainScreen(QWidget* parent = nullptr);
    StoreDomainScreen(ApiClient* api, QWidget* parent);
    ~StoreDomainScreen() override;

    void reload();
    void updateSubdomain();
    // Connects or updates the custom domain (clear false), or removes it (clear true).
    void updateCustomDomain(bool clear);
    void visitStore();

    bool isLoading() const { return loading_; }
    const StoreDomainConfig& config() const { return config_; }
    std::optional<QString> loadError() const { return error_; }

Q_SIGNALS:
    // A load ended (shown or failed).
    void loadSettled();
    // A save ended, whatever its outcome (the load it starts follows).
    void saveSettled();

private:
    QCoro::Task<void> fetch();
    QCoro::Task<void> sendSubdomain(QString value);
    QCoro::Task<void> sendCustomDomain(QString value, bool clear);
    void buildCards(QWidget* body);
    void render();
    void copy(const QString& text, const QString& label);
    void refreshButtons();

    std::unique_ptr<StorefrontDomainRepository> repository_;
    StoreDomainConfig config_;
    bool loading_ = true;
    std::optional<QString> error_;
    bool savingSubdomain_ = false;
    bool savingCustom_ = false;

    QStackedWidget* stack_ = nullptr;
    LoadingIndicator* spinner_ = nullptr;
    ErrorView* errorView_ = nullptr;
    QScrollArea* cards_ = nullptr;
    QLabel* liveAddress_ = nullptr;
    QLabel* sslState_ = nullptr;
    QPushButton* copyLink_ = nullptr;
    QPushButton* visit_ = nullptr;
    FormTextField* subdomainField_ = nullptr;
    ProgressButton* subdomainButton_ = nullptr;
    FormTextField* customField_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    ProgressButton* customButton_ = nullptr;
    QLabel* cnameTarget_ = nullptr;
    QLabel* sslValue_ = nullptr;
    QLabel* propagation_ = nullptr;
};

#pragma once
#include "core/json/Json.h"
#include "features/auth/RegistrationMetadata.h"
#include "features/auth/SubdomainCheck.h"

#include <QColor>
#include <QWidget>

#include <optional>
#include <vector>

class LinkPreviewLabel;
class QFrame;
class QGridLayout;
class QLabel;
class RegisterTextField;
class StoreTypeCard;
class SyncSpinner;

// The "Store profile" step of the registration: the business name, the store's address on the platform
// (a subdomain checked for availability while the user types, or a fixed link under the platform host when
// the platform gives no subdomains) and the store type, chosen among the types the platform offers.
//
// Until the user types in the subdomain field, the subdomain follows the business name. The subdomain's
// verdict never blocks the step: the server decides at registration.
class RegisterStoreProfileStep : public QWidget {
    Q_OBJECT
public:
    // `ask`: the availability question to the server; `platformHost`: the host stores live under.
    RegisterStoreProfileStep(SubdomainCheck::Ask ask, QString platformHost, QWidget* parent = nullptr);

    // Ends the loading of the store types with what the platform said.
    void applyMetadata(const RegistrationMetadata& metadata);

    bool loadingStoreTypes() const { return loadingStoreTypes_; }
    const std::optional<QString>& storeTypesError() const { return storeTypesError_; }
    const std::vector<json::Object>& storeTypes() const { return storeTypes_; }
    const QString& storeType() const { return storeType_; }
    bool domainSetupEnabled() const { return domainSetupEnabled_; }
    bool subdomainEdited() const { return subdomainEdited_; }
    const SubdomainCheck& subdomainCheck() const { return check_; }

    // The field rules ("Required", "At least 3 characters"); shows their messages.
    bool validateForm();
    QString storeName() const;
    QString subdomainText() const;
    // What registration sends: the slug of the trimmed subdomain, or of the business name without one.
    QString subdomainToSend() const;

    std::vector<StoreTypeCard*> cards() const { return cards_; }
    void setPrimary(const QColor& primary);

Q_SIGNALS:
    void storeTypeChanged(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onStoreNameChanged();
    void onSubdomainEdited(const QString& text);
    void setStoreType(const QString& key);
    void rebuildCards();
    void arrangeCards();
    void refreshAddress();
    void refreshStoreTypes();

    QString platformHost_;
    SubdomainCheck check_;
    QColor primary_ = QColor(0xF9, 0x73, 0x16);

    bool domainSetupEnabled_ = true;
    bool subdomainEdited_ = false;
    bool loadingStoreTypes_ = true;
    std::optional<QString> storeTypesError_;
    std::vector<json::Object> storeTypes_;
    QString storeType_;

    RegisterTextField* storeName_ = nullptr;
    QWidget* subdomainSection_ = nullptr;
    RegisterTextField* subdomain_ = nullptr;
    QLabel* suffix_ = nullptr;
    QFrame* preview_ = nullptr;
    LinkPreviewLabel* previewLink_ = nullptr;
    QWidget* status_ = nullptr;
    SyncSpinner* statusSpinner_ = nullptr;
    QLabel* statusIcon_ = nullptr;
    QLabel* statusText_ = nullptr;
    QFrame* storeLink_ = nullptr;
    LinkPreviewLabel* storeLinkText_ = nullptr;
    QWidget* typesSpinner_ = nullptr;
    QLabel* typesError_ = nullptr;
    QWidget* cardsBox_ = nullptr;
    QGridLayout* cardsGrid_ = nullptr;
    std::vector<StoreTypeCard*> cards_;
    int cardColumns_ = 0;
};

#pragma once
// The business profile of the tenant settings: names, tax id, contact data, the storefront address and
// domain, the postal address and country, the time zone, the default commission, the brand colour and the
// branding images. The form is saved with one request; the colour and the images act at once.

#include "features/settings/SettingsRepository.h"
#include "features/settings/TenantSettingsBundle.h"

#include <QColor>
#include <QCoroTask>
#include <QWidget>

#include <array>
#include <optional>

class BrandImagePicker;
class ColorSwatchRow;
class FormTextField;
class ProgressButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

class ProfileSettingsTab : public QWidget {
    Q_OBJECT
public:
    static const QList<QColor>& swatchColours();

    // `repository` (not owned) must outlive the tab.
    ProfileSettingsTab(SettingsRepository& repository, const TenantSettingsBundle& bundle, QWidget* parent = nullptr);
    ~ProfileSettingsTab() override;

    QCoro::Task<void> save();
    QCoro::Task<void> pickImage(SettingsRepository::BrandImage kind, bool camera);
    QCoro::Task<void> removeImage(SettingsRepository::BrandImage kind);

    bool isSaving() const { return saving_; }
    QColor primaryColour() const { return primary_; }
    QString taxIdLabel() const;

private:
    void build(const TenantSettingsBundle& bundle);
    QWidget* buildStorefrontCard();
    QWidget* buildBrandColour();
    QWidget* buildBranding();
    void setPrimaryColour(const QColor& colour);
    void onColourHexEdited(const QString& text);
    void showCountry();
    void showStorefront();
    void showImages();
    void copyStorefrontUrl();
    void openStorefrontUrl();

    SettingsRepository& repository_;
    ProfileSettings profile_;
    QString storedColour_;
    QStringList timezones_;

    FormTextField* name_ = nullptr;
    FormTextField* tradeName_ = nullptr;
    FormTextField* taxId_ = nullptr;
    FormTextField* email_ = nullptr;
    FormTextField* phone_ = nullptr;
    FormTextField* website_ = nullptr;
    FormTextField* subdomain_ = nullptr;
    FormTextField* customDomain_ = nullptr;
    FormTextField* address_ = nullptr;
    FormTextField* city_ = nullptr;
    FormTextField* state_ = nullptr;
    FormTextField* postalCode_ = nullptr;
    FormTextField* iso2_ = nullptr;
    FormTextField* commissionRate_ = nullptr;
    QLineEdit* colourHex_ = nullptr;
    QComboBox* country_ = nullptr;
    QComboBox* timezone_ = nullptr;
    QComboBox* commissionTypeBox_ = nullptr;
    QLabel* sslBadge_ = nullptr;
    QWidget* storefrontRow_ = nullptr;
    QLabel* storefrontLink_ = nullptr;
    QLabel* dnsHint_ = nullptr;
    QLabel* colourPreview_ = nullptr;
    ColorSwatchRow* swatches_ = nullptr;
    ProgressButton* saveButton_ = nullptr;
    std::array<BrandImagePicker*, 3> pickers_{};

    QString countryChoice_;
    std::optional<QString> timezoneOverride_;
    QString commissionType_;
    QColor primary_;
    std::optional<QColor> pickedColour_;
    QString storefrontUrl_;
    QString cnameTarget_;
    QString sslStatus_;
    std::array<std::optional<QString>, 3> images_;
    std::array<bool, 3> imageBusy_{};
    bool saving_ = false;
};

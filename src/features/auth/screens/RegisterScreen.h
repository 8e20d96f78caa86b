#pragma once
#include "features/auth/AuthRepository.h"
#include "features/auth/PickerOption.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class ApiClient;
class AuthPrimaryButton;
class AuthProvider;
class QAbstractButton;
class QLabel;
class QPushButton;
class RegisterStepIndicator;
class RegisterStoreProfileStep;
class RegisterTextField;
class SearchablePicker;

// The self-service sign-up of a new business, in three steps: the owner's account, the store's profile
// and its locale settings. "Create store" asks the platform to create the company, its first store and
// the owner's account in one request; a registration that signs the owner in leaves for the session gate,
// one that waits for an e-mail code opens the code page. The texts are fixed English.
//
// Reads the session holder and the API client from the providers of the root.
class RegisterScreen : public QWidget {
    Q_OBJECT
public:
    explicit RegisterScreen(QWidget* parent = nullptr);
    ~RegisterScreen() override;

    static QString stepTitle(int step);
    static std::vector<PickerOption> countryOptions();

    int step() const { return step_; }
    const QString& country() const { return country_; }
    const QString& currency() const { return currency_; }
    const QString& timezone() const { return timezone_; }
    const QStringList& timezones() const { return timezones_; }
    RegisterStoreProfileStep* storeProfile() const { return stepTwo_; }
    // What "Create store" sends with the values typed now.
    AuthRepository::Registration registration() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyColors();
    QWidget* buildWizard();
    QWidget* buildStepOne();
    QWidget* buildStepThree();
    QWidget* buildFooter();
    void loadMetadata();
    QCoro::Task<void> fetchMetadata(ApiClient* api);
    void next();
    void back();
    void showStep(int step);
    bool validateCurrentStep();
    void snack(const QString& text);
    QCoro::Task<void> submit();
    void leaveForGate();
    QWidget* gatePage();
    QWidget* codePage(const QString& email);
    void refreshFromAuth();
    void closeWizard();

    QPointer<AuthProvider> auth_;
    QPointer<ApiClient> api_;

    int step_ = 0;
    QString country_;
    QString currency_ = QStringLiteral("USD");
    QString timezone_ = QStringLiteral("UTC");
    QStringList timezones_;
    bool obscurePassword_ = true;
    bool leaving_ = false;

    RegisterTextField* name_ = nullptr;
    RegisterTextField* email_ = nullptr;
    RegisterTextField* password_ = nullptr;
    RegisterTextField* phone_ = nullptr;
    QPushButton* eye_ = nullptr;
    RegisterStoreProfileStep* stepTwo_ = nullptr;
    SearchablePicker* countryPicker_ = nullptr;
    SearchablePicker* currencyPicker_ = nullptr;
    SearchablePicker* timezonePicker_ = nullptr;

    RegisterStepIndicator* indicator_ = nullptr;
    QLabel* stepCount_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* steps_ = nullptr;
    int pageOnShow_ = 0;
    QPushButton* back_ = nullptr;
    AuthPrimaryButton* primary_ = nullptr;
    QAbstractButton* backToLogin_ = nullptr;
    QAbstractButton* infoCard_ = nullptr;
};

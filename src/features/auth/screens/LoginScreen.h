#pragma once
#include "core/json/Json.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class AuthInfoCard;
class AuthOrDivider;
class AuthPrimaryButton;
class AuthScaffold;
class AuthSocialButton;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

// The page where a user signs in: e-mail or login name, password and an optional store account ID; demo
// stores when the server runs in demo mode; Google and Facebook in the system browser. A sign-in that needs
// an e-mail code goes on to the code page; a successful one replaces the whole page stack by the session
// gate. Links lead to the password reset, the store registration, the server address and the landing page.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    struct DemoAccount {
        QString label;
        QString email;
        QString password;
    };
    // What "/auth/auth-config" offers.
    struct AuthConfig {
        bool googleEnabled = true;
        bool facebookEnabled = true;
        QList<DemoAccount> demoAccounts;
    };

    // While "/auth/auth-config" gets no answer (the server is not up yet), it is asked again after
    // `firstRetryMs`, then twice as long each time up to `maxRetryMs`, and at once when the user signs in.
    struct Bounds {
        int firstRetryMs = 2000;
        int maxRetryMs = 60000;
    };

    explicit LoginScreen(QWidget* parent = nullptr);
    ~LoginScreen() override;

    void setBounds(Bounds bounds) { bounds_ = bounds; }

    // The configuration answer applied to the defaults (both providers on, no demo stores).
    static AuthConfig readAuthConfig(const json::Object& answer);

    // Validates and, when the fields are valid, starts the sign-in.
    void submitForm();

Q_SIGNALS:
    // The configuration answer was applied (or its failure ignored).
    void authConfigSettled();

private:
    QCoro::Task<void> loadAuthConfig();
    // Asks for the configuration again now, unless it is known or on its way.
    void askAuthConfigAgain();
    QCoro::Task<void> signIn();
    QCoro::Task<void> socialSignIn(QString provider);
    void applyAuthConfig(const AuthConfig& config);
    void runDemoSignIn(const DemoAccount& account);
    void showAccountIdField();
    bool validate();
    void updateBusy();
    void retranslate();
    void recolourForgotLink();
    void openHomeAfterFrame();
    void openHome();
    QWidget* buildForm();
    QWidget* buildFooter();

    AuthScaffold* scaffold_ = nullptr;
    QWidget* demoSection_ = nullptr;
    QLabel* demoLabel_ = nullptr;
    QWidget* demoChips_ = nullptr;
    QLabel* loginLabel_ = nullptr;
    QLineEdit* loginField_ = nullptr;
    QLabel* loginError_ = nullptr;
    QLabel* passwordLabel_ = nullptr;
    QLineEdit* passwordField_ = nullptr;
    QLabel* passwordError_ = nullptr;
    QAction* passwordToggle_ = nullptr;
    QPushButton* forgotLink_ = nullptr;
    QWidget* accountIdSection_ = nullptr;
    QLabel* accountIdLabel_ = nullptr;
    QLineEdit* accountIdField_ = nullptr;
    AuthPrimaryButton* signInButton_ = nullptr;
    QWidget* socialSection_ = nullptr;
    AuthOrDivider* divider_ = nullptr;
    AuthSocialButton* googleButton_ = nullptr;
    AuthSocialButton* facebookButton_ = nullptr;
    AuthInfoCard* accountIdCard_ = nullptr;
    QLabel* noStoreLabel_ = nullptr;
    QPushButton* createOneLink_ = nullptr;
    QPushButton* backToHomeLink_ = nullptr;

    bool passwordHidden_ = true;
    bool accountIdShown_ = false;
    bool googleEnabled_ = true;
    bool facebookEnabled_ = true;
    bool socialBusy_ = false;
    bool leaving_ = false;
    QList<DemoAccount> demoAccounts_;
    Bounds bounds_;
    bool configKnown_ = false;
    bool configLoading_ = false;
    int configRetries_ = 0;
    QTimer* configRetry_ = nullptr;
};

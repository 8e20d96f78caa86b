#pragma once
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ProgressButton;
class QLineEdit;
class QTabWidget;
class StorefrontProvider;
class StorefrontScreen;

// The shop customer's "Sign In" and "Create Account" tabs. A token in the answer signs the shopper in for
// this store (kept in the secure credential store) and closes the sheet.
class StorefrontAuthSheet : public QWidget {
    Q_OBJECT
public:
    StorefrontAuthSheet(StorefrontScreen* screen, StorefrontProvider* provider, QWidget* parent = nullptr);

private:
    QWidget* buildSignIn();
    QWidget* buildRegister();
    QCoro::Task<void> signIn();
    QCoro::Task<void> registerCustomer();

    QPointer<StorefrontScreen> screen_;
    QPointer<StorefrontProvider> provider_;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* login_ = nullptr;
    QLineEdit* password_ = nullptr;
    ProgressButton* signIn_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* newPassword_ = nullptr;
    ProgressButton* create_ = nullptr;
};

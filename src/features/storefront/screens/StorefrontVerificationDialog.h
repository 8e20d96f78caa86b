#pragma once
#include "features/storefront/StorefrontOrderOutcome.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ProgressButton;
class QLabel;
class QLineEdit;
class QPushButton;
class StorefrontProvider;
class StorefrontScreen;

// "Account Verification Required": the server holds the order until the shopper types the code it sent.
// "Verify & Complete Order" sends the same order again with the code; a refused code shows the server's
// reason here; "Resend Code" asks for a new code. Only Cancel or an accepted order closes it.
class StorefrontVerificationDialog : public QWidget {
    Q_OBJECT
public:
    StorefrontVerificationDialog(StorefrontScreen* screen, StorefrontProvider* provider,
                                 const StorefrontOrderOutcome& held, QWidget* parent = nullptr);

    // The server held the order again (a refused code): its reason and channels replace the shown ones.
    void showHeldAgain(const StorefrontOrderOutcome& held);
    QString message() const;
    QString sentence() const;

private:
    void setMessage(const std::optional<QString>& message);
    QCoro::Task<void> verify();
    QCoro::Task<void> resend();

    QPointer<StorefrontScreen> screen_;
    QPointer<StorefrontProvider> provider_;
    QLabel* sentence_ = nullptr;
    QLineEdit* code_ = nullptr;
    QWidget* messageBox_ = nullptr;
    QLabel* message_ = nullptr;
    ProgressButton* verify_ = nullptr;
    QPushButton* resend_ = nullptr;
    bool verifying_ = false;
    bool resending_ = false;
};

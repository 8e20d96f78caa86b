#pragma once
#include "core/models/CustomerModel.h"
#include "features/pos/LoyaltyOtpRoute.h"
#include "features/pos/LoyaltyRepository.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

class ProgressButton;
class QLabel;
class QLineEdit;
class QPushButton;
class Ticker;

// "Customer Authorization": the cashier types the code the customer received before points or the store
// wallet are spent. Closes with true when the server accepted the code, with false when cancelled; a tap
// outside does not close it. The code is held only by the field, and only while the dialog is open.
class LoyaltyOtpDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int resendSeconds = 60;

    LoyaltyOtpDialog(LoyaltyRepository repo, CustomerModel customer, QString purpose, LoyaltyOtpRoute route,
                     QWidget* parent = nullptr);
    ~LoyaltyOtpDialog() override;

    // Asks the server to send the customer a code for `purpose` and, when it did, shows the dialog. True only
    // when the customer was verified; a failed request is shown in the message bar and gives false.
    static QCoro::Task<bool> verifyCustomer(QWidget* context, LoyaltyRepository repo, CustomerModel customer,
                                            QString purpose);

    QLineEdit* codeField() const { return code_; }
    QString sentence() const;
    QString errorText() const;
    int countdown() const { return countdown_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void startCountdown();
    void onTick();
    void refresh();
    void verify();
    void resend();
    QCoro::Task<void> runVerify(QString code);
    QCoro::Task<void> runResend();
    void setError(const std::optional<QString>& message);

    LoyaltyRepository repo_;
    CustomerModel customer_;
    QString purpose_;
    LoyaltyOtpRoute route_;
    int countdown_ = resendSeconds;
    bool busy_ = false;
    std::unique_ptr<Ticker> ticker_;
    QLabel* sentence_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* countdownLabel_ = nullptr;
    QPushButton* resend_ = nullptr;
    ProgressButton* verify_ = nullptr;
};

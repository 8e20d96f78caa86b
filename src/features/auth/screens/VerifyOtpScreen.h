#pragma once
#include <QCoroTask>
#include <QTimer>
#include <QWidget>

class AuthPrimaryButton;
class QLabel;
class QLineEdit;
class QPushButton;

// The page on which a user types the six-character code the server e-mailed for a sign-in or a store
// registration. A correct code completes the sign-in and replaces the whole page stack by the session gate.
// A new code can be asked for once a 60-second cooldown has run out.
class VerifyOtpScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int cooldownSeconds = 60;
    static constexpr int codeLength = 6;

    explicit VerifyOtpScreen(QString email, QWidget* parent = nullptr);
    ~VerifyOtpScreen() override;

    const QString& email() const { return email_; }
    int cooldown() const { return cooldown_; }
    bool isCooldownRunning() const { return timer_.isActive(); }

    void submitForm();
    void requestNewCode();
    // One second of the cooldown: what the running timer does on each tick. Tests step it by hand.
    void stepCooldown();

Q_SIGNALS:
    void verifySettled();
    void resendSettled();

private:
    QCoro::Task<void> verify(QString code);
    QCoro::Task<void> resend();
    void startCooldown();
    void updateResendButton();
    void openHome();

    QString email_;
    QLineEdit* codeField_ = nullptr;
    QLabel* codeError_ = nullptr;
    AuthPrimaryButton* verifyButton_ = nullptr;
    QPushButton* resendButton_ = nullptr;
    QTimer timer_;
    int cooldown_ = cooldownSeconds;
    bool verifying_ = false;
    bool resending_ = false;
    bool leaving_ = false;
    int spinnerStep_ = 0;
};

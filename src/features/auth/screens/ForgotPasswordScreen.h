#pragma once
#include <QCoroTask>
#include <QWidget>

#include <optional>

class AuthPrimaryButton;
class QLabel;
class QLineEdit;

// Asks the platform server to e-mail a password reset link; the reset itself happens through that link,
// outside the client. The outcome shows in a green box, a failure in a red one.
class ForgotPasswordScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* sentFallbackMessage =
        "If an account exists for that email, a reset link has been sent.";

    explicit ForgotPasswordScreen(QWidget* parent = nullptr);

    void submitForm();

    bool isSending() const { return sending_ > 0; }

Q_SIGNALS:
    // A request finished (with an answer or a failure).
    void requestSettled();

private:
    QCoro::Task<void> send(QString email);
    void showMessage(const std::optional<QString>& message, bool isError);

    QLineEdit* emailField_ = nullptr;
    QLabel* emailError_ = nullptr;
    QLabel* messageBox_ = nullptr;
    AuthPrimaryButton* sendButton_ = nullptr;
    // Requests still running; Enter in the field can start one while another runs.
    int sending_ = 0;
};

#pragma once
#include <QCoroTask>
#include <QWidget>

class ApiClient;
class FormTextField;
class ProgressButton;

// The signed-in user's password change: the current password and the new one twice, checked, sent to the
// server as typed, and the server's answer reported. The session stays as it is.
class ChangePasswordScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* path = "/api/tenant/profile/change-password";

    // On the API client of the running root.
    explicit ChangePasswordScreen(QWidget* parent = nullptr);
    ChangePasswordScreen(ApiClient* api, QWidget* parent);

    void submit();
    bool isSubmitting() const { return submitting_; }

private:
    QCoro::Task<void> send(QString current, QString next, QString confirmation);
    void setSubmitting(bool submitting);

    ApiClient* api_ = nullptr;
    FormTextField* current_ = nullptr;
    FormTextField* next_ = nullptr;
    FormTextField* confirmation_ = nullptr;
    ProgressButton* button_ = nullptr;
    bool submitting_ = false;
};

#pragma once
// "New customer": name (required), phone and e-mail, saved through the customers repository (which keeps
// the customer locally and queues it when the server cannot be reached). Reports the saved customer; a
// refusal of the server is shown above the button and the typed values stay for another try.

#include "core/models/CustomerModel.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class CustomersRepository;
class FormField;
class ProgressButton;
class QLabel;

class QuickAddCustomerForm : public QWidget {
    Q_OBJECT
public:
    QuickAddCustomerForm(CustomersRepository& repository, std::function<void(const CustomerModel&)> onCreated,
                         QWidget* parent = nullptr);

    FormField* nameField() const { return name_; }
    FormField* phoneField() const { return phone_; }
    FormField* emailField() const { return email_; }
    ProgressButton* submitButton() const { return submit_; }
    QString errorText() const;

    void submit();

private:
    QCoro::Task<void> runSubmit(QString name, QString phone, QString email);

    CustomersRepository& repository_;
    std::function<void(const CustomerModel&)> onCreated_;
    FormField* name_ = nullptr;
    FormField* phone_ = nullptr;
    FormField* email_ = nullptr;
    QLabel* error_ = nullptr;
    ProgressButton* submit_ = nullptr;
};

#pragma once
#include "features/staff/InviteResult.h"
#include "features/staff/StaffListing.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class FormTextField;
class ProgressButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QStackedWidget;
class StaffRepository;

// Invites a new team member: name, e-mail, optional phone, role and commission, and whether the server
// e-mails the invitation. Once the server accepted it, the sheet shows the invitation code and link ready to
// be copied and passed on, and "Done" closes it with true.
class InviteUserSheet : public QWidget {
    Q_OBJECT
public:
    InviteUserSheet(std::shared_ptr<StaffRepository> repository, StaffRoles roles, QWidget* parent = nullptr);
    ~InviteUserSheet() override;

    void submit();
    bool isSubmitting() const { return submitting_; }
    const std::optional<InviteResult>& result() const { return result_; }

Q_SIGNALS:
    // A sending ended, with the success view or the error line.
    void submitSettled();

private:
    QCoro::Task<void> send(QString name, QString email, QString phone, QString role, double rate, QString type,
                           bool sendEmail);
    void showResult();
    void setSubmitting(bool submitting);
    void copy(const QString& text);
    QWidget* buildForm();
    QWidget* buildSuccess();

    std::shared_ptr<StaffRepository> repository_;
    StaffRoles roles_;
    bool submitting_ = false;
    std::optional<InviteResult> result_;

    QStackedWidget* stack_ = nullptr;
    FormTextField* name_ = nullptr;
    FormTextField* email_ = nullptr;
    FormTextField* phone_ = nullptr;
    QComboBox* role_ = nullptr;
    FormTextField* commission_ = nullptr;
    QComboBox* type_ = nullptr;
    QCheckBox* sendEmail_ = nullptr;
    QLabel* error_ = nullptr;
    ProgressButton* submit_ = nullptr;
    QLabel* successTitle_ = nullptr;
    QLabel* emailStatus_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* link_ = nullptr;
};

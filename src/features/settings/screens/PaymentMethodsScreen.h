#pragma once
// The tenant's payment methods: the list as the server keeps it, with adding, renaming, switching on or off
// and deleting. Every change goes to the server and the list is read again; nothing is kept on the device.

#include "core/models/PaymentMethodModel.h"
#include "features/settings/SettingsRepository.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class ListStates;
class QVBoxLayout;

class PaymentMethodsScreen : public QWidget {
    Q_OBJECT
public:
    // The screen works on a copy of `repository` (it keeps only the API client).
    explicit PaymentMethodsScreen(const SettingsRepository& repository, QWidget* parent = nullptr);
    ~PaymentMethodsScreen() override;

    QCoro::Task<void> reload();
    QCoro::Task<void> openForm(std::optional<PaymentMethodModel> method);
    QCoro::Task<void> remove(PaymentMethodModel method);
    QCoro::Task<void> toggle(PaymentMethodModel method);

    const QList<PaymentMethodModel>& methods() const { return methods_; }

Q_SIGNALS:
    // After every finished load, successful or not.
    void loaded();

private:
    void showMethods();

    SettingsRepository repository_;
    QList<PaymentMethodModel> methods_;
    ListStates* states_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    int loadNumber_ = 0;
};

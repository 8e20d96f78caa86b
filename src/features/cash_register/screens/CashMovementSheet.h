#pragma once
#include "features/cash_register/screens/CashRegisterSheet.h"

#include <QCoroTask>

class QComboBox;

// Records cash put into ("cash_in") or taken out of ("cash_out") the drawer of the current shift, with a
// reason code, an amount above 0 and an optional reason. Closes itself when the movement was recorded.
class CashMovementSheet : public CashRegisterSheet {
    Q_OBJECT
public:
    CashMovementSheet(CashRegisterProvider& provider, const QString& type, QWidget* parent = nullptr);

    // Shows the dialog over `context`'s window; true when the movement was recorded.
    static QCoro::Task<bool> present(QWidget* context, CashRegisterProvider& provider, QString type);

    const QString& type() const { return type_; }
    // The chosen reason code.
    const QString& category() const { return category_; }

protected:
    void submit() override;

private:
    QCoro::Task<void> send(double amount, QString reason);

    QString type_;
    QString category_;
    QComboBox* categories_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QLineEdit* reason_ = nullptr;
};

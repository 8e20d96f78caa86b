#pragma once
#include "features/cash_register/screens/CashRegisterSheet.h"

#include <QCoroTask>

// Opens a register shift with a starting float (0 or more) and optional notes, through the provider it is
// given. Closes itself when the shift was opened; a refused request shows the server's message and keeps
// what was typed.
class OpenRegisterSheet : public CashRegisterSheet {
    Q_OBJECT
public:
    explicit OpenRegisterSheet(CashRegisterProvider& provider, QWidget* parent = nullptr);

    // Shows the dialog over `context`'s window; true when a shift was opened.
    static QCoro::Task<bool> present(QWidget* context, CashRegisterProvider& provider);

protected:
    void submit() override;

private:
    QCoro::Task<void> send(double openingFloat, QString notes);

    QLineEdit* float_ = nullptr;
    QLineEdit* notes_ = nullptr;
};

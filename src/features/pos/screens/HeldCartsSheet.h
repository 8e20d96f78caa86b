#pragma once
// "Held Orders (n)": parks the current cart, and lists the parked carts with "Resume" (closes the sheet)
// and delete (the sheet stays, showing the carts that remain).

#include "core/utils/CurrencyFormatter.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class PosProvider;
class QLabel;
class QPushButton;
class QVBoxLayout;

class HeldCartsSheet : public QWidget {
    Q_OBJECT
public:
    // `reportTo`: the screen that stays when the sheet closes, which tells that the cart was put on hold.
    // Said when a delete could not be written to disk.
    static const QString deleteNotSavedMessage;

    HeldCartsSheet(PosProvider& pos, CurrencyFormatter money, QWidget* parent = nullptr, QWidget* reportTo = nullptr);
    static QCoro::Task<void> open(QWidget* context, PosProvider& pos, CurrencyFormatter money);

    QPushButton* holdButton() const { return hold_; }
    QString titleText() const;
    int rowCount() const;

private:
    void refresh();

    QPointer<PosProvider> pos_;
    QPointer<QWidget> reportTo_;
    CurrencyFormatter money_;
    QLabel* title_ = nullptr;
    QPushButton* hold_ = nullptr;
    QWidget* rows_ = nullptr;
    QVBoxLayout* rowsColumn_ = nullptr;
};

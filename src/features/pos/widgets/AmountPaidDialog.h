#pragma once
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class MoneyField;
class PosProvider;
class QLabel;

// Records how much of the grand total is paid now (the rest stays due). Writes to the cart only on
// "Apply": an empty field pays the whole total, text that is no amount is refused with a message.
class AmountPaidDialog : public QWidget {
    Q_OBJECT
public:
    AmountPaidDialog(PosProvider& pos, const QString& symbol, QWidget* parent = nullptr);

    static QCoro::Task<void> open(QWidget* context, PosProvider& pos, QString symbol);

    MoneyField* field() const { return field_; }

private:
    void apply();

    QPointer<PosProvider> pos_;
    MoneyField* field_ = nullptr;
};

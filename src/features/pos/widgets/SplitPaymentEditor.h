#pragma once
#include "core/models/PaymentMethodModel.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <vector>

class MoneyField;
class PosProvider;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The split payment editor: one line per payment row (method, amount, remove), a button that adds a row
// for what is still due, and the remaining due. Every edit goes to the cart at once. An amount that would
// make the rows pay more than the total is refused with a message under its field.
class SplitPaymentEditor : public QWidget {
    Q_OBJECT
public:
    SplitPaymentEditor(PosProvider& pos, const QString& symbol, std::vector<PaymentMethodModel> methods,
                       QWidget* parent = nullptr);

    // Turns split payment on (with a first row when there is none) and shows the editor until it closes.
    static QCoro::Task<void> open(QWidget* context, PosProvider& pos, QString symbol,
                                  std::vector<PaymentMethodModel> methods);

    int rowCount() const { return int(rows_.size()); }
    QComboBox* methodBox(int row) const { return rows_.at(std::size_t(row)).method; }
    MoneyField* amountField(int row) const { return rows_.at(std::size_t(row)).amount; }
    QPushButton* removeButton(int row) const { return rows_.at(std::size_t(row)).remove; }
    QString remainingDueText() const;

    // The message under a row whose amount would pay more than the total.
    static QString overpayMessage(const QString& limit);

private:
    struct Row {
        QWidget* line = nullptr;
        QComboBox* method = nullptr;
        MoneyField* amount = nullptr;
        QPushButton* remove = nullptr;
    };
    void refresh();
    void addRowWidget(int index);
    void onAmount(int index, double amount);

    QPointer<PosProvider> pos_;
    QString symbol_;
    std::vector<PaymentMethodModel> methods_;
    std::vector<Row> rows_;
    QVBoxLayout* rowsColumn_ = nullptr;
    QLabel* remaining_ = nullptr;
};

#pragma once
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

// An amount the cashier types, with the money symbol in front. Text that is no amount shows a message
// under the field and is not passed on; an empty field is 0 (the cashier cleared it).
class MoneyField : public QWidget {
    Q_OBJECT
public:
    MoneyField(const QString& symbol, const QString& objectName, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    QString text() const;
    // Replaces the text without emitting amountEdited (and clears a message).
    void setText(const QString& text);
    // The typed amount: 0 when empty, none when the text is no amount.
    std::optional<double> amount() const;
    // Shows `message` under the field (none hides it).
    void setError(const std::optional<QString>& message);
    QString error() const;

Q_SIGNALS:
    // After each edit whose text is an amount.
    void amountEdited(double amount);
    void returnPressed();

private:
    void onEdited();

    QLineEdit* edit_ = nullptr;
    QLabel* error_ = nullptr;
};

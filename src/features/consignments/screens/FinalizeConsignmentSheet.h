#pragma once
#include <QWidget>

class QComboBox;

// "Finalize to sale": asks how the customer pays for what was sold. Closes its sheet with the payment method
// code ("cash" chosen at first), or with nothing on "Cancel".
class FinalizeConsignmentSheet : public QWidget {
    Q_OBJECT
public:
    static const QStringList methods;

    explicit FinalizeConsignmentSheet(QWidget* parent = nullptr);

    QComboBox* method() const { return method_; }

private:
    QComboBox* method_ = nullptr;
};

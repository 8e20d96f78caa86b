#pragma once
#include "features/staff/StaffUserModel.h"

#include <QVariantMap>
#include <QWidget>

class QComboBox;
class QLineEdit;

// A member's sales commission: the rate and how it is counted. "Save" closes it (through its sheet host)
// with {"rate": double, "type": text}; "Cancel" with false.
class CommissionDialog : public QWidget {
    Q_OBJECT
public:
    explicit CommissionDialog(const StaffUserModel& member, QWidget* parent = nullptr);

    // The rate typed (0 when it does not parse) and the type chosen, else the member's own.
    QVariantMap result() const;

private:
    QLineEdit* rate_ = nullptr;
    QComboBox* type_ = nullptr;
    QString storedType_;
};

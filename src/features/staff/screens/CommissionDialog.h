#pragma once
#include "features/staff/StaffUserModel.h"

#include <QVariantMap>

#include <optional>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

// A member's sales commission: the rate and how it is counted. "Save" closes it (through its sheet host)
// with {"rate": double, "type": text}; "Cancel" with false. A rate that is not a number keeps it open with a
// message.
class CommissionDialog : public QWidget {
    Q_OBJECT
public:
    explicit CommissionDialog(const StaffUserModel& member, QWidget* parent = nullptr);

    // The rate typed (0 when blank) and the type chosen, else the member's own; none while the rate is no number.
    std::optional<QVariantMap> result() const;

private:
    QLineEdit* rate_ = nullptr;
    QComboBox* type_ = nullptr;
    QLabel* rateError_ = nullptr;
    QString storedType_;
};

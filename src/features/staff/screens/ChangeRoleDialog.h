#pragma once
#include "features/staff/StaffListing.h"

#include <QWidget>

// The choice of a member's role: one option per role, in the roles' order, each showing its label. It
// closes (through its sheet host) with the chosen role key.
class ChangeRoleDialog : public QWidget {
    Q_OBJECT
public:
    ChangeRoleDialog(const QString& memberName, const StaffRoles& roles, const QString& currentRole,
                     QWidget* parent = nullptr);
};

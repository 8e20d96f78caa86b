#include "features/staff/screens/ChangeRoleDialog.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/PlainLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ChangeRoleDialog::ChangeRoleDialog(const QString& memberName, const StaffRoles& roles, const QString& currentRole,
                                   QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("changeRoleDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(6);
    auto* title = new PlainLabel(QStringLiteral("Change role for ") + memberName, this);
    title->setProperty("role", QStringLiteral("heading"));
    title->setWordWrap(true);
    QFont font = title->font();
    font.setPixelSize(18);
    font.setBold(true);
    title->setFont(font);
    column->addWidget(title);
    column->addSpacing(8);
    for (const auto& [key, label] : roles) {
        // A label from the server: an "&" is text, not a shortcut mark.
        auto* option = new QPushButton(QString(label).replace(u'&', QStringLiteral("&&")), this);
        option->setObjectName(QStringLiteral("roleOption_") + key);
        option->setProperty("variant", QStringLiteral("text"));
        option->setCheckable(true);
        option->setChecked(key == currentRole);
        option->setStyleSheet(QStringLiteral("QPushButton { text-align: left; }"));
        const QString chosen = key;
        connect(option, &QPushButton::clicked, this, [this, chosen] { AdaptiveSheetHost::close(this, chosen); });
        column->addWidget(option);
    }
}

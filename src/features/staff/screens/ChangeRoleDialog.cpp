/*
 * Builds a column of one button per role and closes the surrounding sheet as soon as one is
 * clicked. There is no separate confirm step, and the dialog itself sends no request: the chosen
 * key is its whole result.
 */
#include "features/staff/screens/ChangeRoleDialog.h"

#include "core/utils/MnemonicText.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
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
    // The member's present role is marked: tinted and bold in the primary colour.
    const QColor primary = currentTheme().colorScheme().primary;
    QColor tint = primary;
    tint.setAlphaF(0.16);
    // HexArgb is needed for the background because the default colour name leaves out the alpha,
    // which would turn the tint into the solid primary colour.
    const QString look = QStringLiteral("QPushButton { text-align: left; }"
                                        "QPushButton:checked { background: %1; color: %2; font-weight: 700; }")
                             .arg(tint.name(QColor::HexArgb), primary.name());
    for (const auto& [key, label] : roles) {
        // A label from the server: an "&" is text, not a shortcut mark.
        auto* option = new QPushButton(escapeMnemonic(label), this);
        option->setObjectName(QStringLiteral("roleOption_") + key);
        option->setProperty("variant", QStringLiteral("text"));
        option->setCheckable(true);
        // A current role that is not among the roles leaves every option unmarked.
        option->setChecked(key == currentRole);
        option->setStyleSheet(look);
        // The click handler runs after the constructor has returned, so it holds its own copy of
        // the key instead of a reference into the caller's roles. Clicking the role already held
        // closes with that key too.
        const QString chosen = key;
        connect(option, &QPushButton::clicked, this, [this, chosen] { AdaptiveSheetHost::close(this, chosen); });
        column->addWidget(option);
    }
}

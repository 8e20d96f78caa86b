#include "features/auth/widgets/AuthFieldLabel.h"

AuthFieldLabel::AuthFieldLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setProperty("authRole", QStringLiteral("fieldLabel"));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(true);
}

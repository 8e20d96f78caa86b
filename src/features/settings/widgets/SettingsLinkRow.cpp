/*
 * Lays out a clickable row from left to right in the layout's order: icon, two lines of text,
 * chevron. The constructor does all the work; clicks belong to the ClickableFrame base, whose
 * onClick the owner of the row sets. Theme colours are read once here, so an existing row keeps
 * them.
 */
#include "features/settings/widgets/SettingsLinkRow.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DirectionalIcon.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr char16_t kChevron = 0xe5cc; // chevron_right
}

SettingsLinkRow::SettingsLinkRow(const QString& objectName, char16_t icon, const QString& title,
                                 const QString& subtitle, QWidget* parent)
    : ClickableFrame(parent)
{
    setObjectName(objectName);
    const AppTheme theme = currentTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 10, 8, 10);
    row->setSpacing(14);
    auto* leading = new PlainLabel(this);
    leading->setPixmap(MaterialIcon::pixmap(icon, theme.secondaryText(), 24));
    row->addWidget(leading);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new PlainLabel(title, this);
    QFont font = heading->font();
    font.setPixelSize(15);
    heading->setFont(font);
    texts->addWidget(heading);
    auto* line = new PlainLabel(subtitle, this);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.secondaryText().name()));
    texts->addWidget(line);
    // Only the texts have a stretch factor, so they take the spare width and push the chevron to
    // the far edge, while a long subtitle wraps.
    row->addLayout(texts, 1);
    auto* chevron = new PlainLabel(this);
    DirectionalIcon::attach(chevron, MaterialIcon::pixmap(kChevron, theme.secondaryText(), 22));
    row->addWidget(chevron);
}

#pragma once
// A row of a settings page that leads to another page: an icon, a title, a muted subtitle and a chevron.

#include "core/widgets/ClickableFrame.h"

class SettingsLinkRow : public ClickableFrame {
    Q_OBJECT
public:
    SettingsLinkRow(const QString& objectName, char16_t icon, const QString& title, const QString& subtitle,
                    QWidget* parent = nullptr);
};

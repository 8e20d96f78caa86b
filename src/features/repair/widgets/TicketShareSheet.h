#pragma once
#include "core/json/Json.h"

#include <QWidget>

class QPushButton;

// The confirmation of a new repair ticket: its number and device, and the ways to pass the server's share text
// on. Closes its sheet with "whatsapp", "share" or "done"; the opener acts once the sheet is gone.
class TicketShareSheet : public QWidget {
    Q_OBJECT
public:
    explicit TicketShareSheet(const json::Object& ticket, QWidget* parent = nullptr);

private:
    QPushButton* tile(char16_t glyph, const QColor& colour, const QString& title, const QString& subtitle,
                      const QString& choice, const QString& objectName);
};

#pragma once
// A PDF of the chat: its name and the two ways to it. The sheet closes with "open" (hand the address to
// the system's browser) or "download" (save the file where the user picks).

#include <QWidget>

#include <optional>

class ChatPdfSheet : public QWidget {
    Q_OBJECT
public:
    explicit ChatPdfSheet(const std::optional<QString>& name, QWidget* parent = nullptr);
};

#pragma once
// The six reactions of a message in one rounded panel; the sheet closes with the picked emoji.

#include <QWidget>

class ChatReactionPicker : public QWidget {
    Q_OBJECT
public:
    explicit ChatReactionPicker(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

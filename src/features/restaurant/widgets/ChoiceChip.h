#pragma once
#include <QPushButton>

// A rounded chip that shows whether it is chosen: filled with the theme's primary container when chosen,
// outlined otherwise. A click only reports: the owner decides what is chosen (one of a group, or on and off).
class ChoiceChip : public QPushButton {
    Q_OBJECT
public:
    ChoiceChip(const QString& text, const QString& objectName, QWidget* parent = nullptr, char16_t icon = 0);

    void setChosen(bool chosen);
    bool isChosen() const { return chosen_; }

private:
    void restyle();

    bool chosen_ = false;
};

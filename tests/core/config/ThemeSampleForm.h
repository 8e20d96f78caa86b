#pragma once
// A small form with the kinds of elements screens are made of, for looking at a theme.

#include <QWidget>

class ThemeSampleForm : public QWidget {
public:
    explicit ThemeSampleForm(QWidget* parent = nullptr);
};

#pragma once
// A small settings form whose texts come from the current AppLocalizations, for looking at a language and
// its writing direction under the theme.

#include <QWidget>

class LocalizedSampleForm : public QWidget {
public:
    explicit LocalizedSampleForm(QWidget* parent = nullptr);
};

#pragma once
// The pieces every settings page is made of: the scrolling column at most 820 px wide at the top centre,
// section titles and their muted description lines.

#include <QString>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

class SettingsPageParts {
public:
    static constexpr int maxWidth = 820;

    // A scroll area holding a column of `width` px at most; `column` receives the column's layout.
    static QScrollArea* scrollingColumn(QWidget* parent, const QString& objectName, QVBoxLayout*& column,
                                        int width = maxWidth);
    static QLabel* title(const QString& text, QWidget* parent);
    static QLabel* description(const QString& text, QWidget* parent);
    static QWidget* divider(QWidget* parent);
};

#pragma once
// The content of the "Move ... to section" dialog of the navigation menu editor: one tile per section the
// entry can move to ("move-target-<key>"), and Cancel. It closes its dialog with the chosen section's key,
// or with nothing on Cancel.

#include <QString>
#include <QWidget>

#include <vector>

class NavMoveSectionDialog : public QWidget {
    Q_OBJECT
public:
    struct Target {
        QString key;
        QString title;
        QString subtitle; // empty: none
    };

    NavMoveSectionDialog(const QString& itemTitle, const std::vector<Target>& targets, QWidget* parent = nullptr);
};

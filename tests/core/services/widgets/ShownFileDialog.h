#pragma once
#include <QApplication>
#include <QFileDialog>

// The file dialog the code under test has opened, or none while it is not shown.
inline QFileDialog* openDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

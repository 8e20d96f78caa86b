#pragma once
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

// The texts a person reads under `root` (captions of labels and buttons, tool tips, placeholders) that still
// hold one of the given English texts, each as "<text> (English: <english>)". A screen shown in another
// language should give none.
inline QStringList englishLeftovers(QWidget* root, const QStringList& english)
{
    QStringList found;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        QStringList texts{w->toolTip()};
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* field = qobject_cast<QLineEdit*>(w))
            texts << field->placeholderText();
        for (const QString& text : texts) {
            for (const QString& phrase : english) {
                if (text.contains(phrase))
                    found << text + QStringLiteral(" (English: ") + phrase + u')';
            }
        }
    }
    return found;
}

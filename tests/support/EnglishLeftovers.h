#pragma once
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include <algorithm>

// The texts a person reads on `w`: its tool tip, and the caption of a label or button, the placeholder of a
// field or the entries of a drop-down.
inline QStringList readableTexts(QWidget* w)
{
    QStringList texts{w->toolTip()};
    if (auto* label = qobject_cast<QLabel*>(w))
        texts << label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        texts << QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&")); // as it is drawn
    else if (auto* field = qobject_cast<QLineEdit*>(w))
        texts << field->placeholderText();
    else if (auto* box = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
    }
    return texts;
}

// The texts a person reads under `root` (captions of labels and buttons, tool tips, placeholders, drop-down
// entries) that still hold one of the given English texts, each as "<text> (English: <english>)". A screen
// shown in another language should give none.
inline QStringList englishLeftovers(QWidget* root, const QStringList& english)
{
    QStringList found;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        for (const QString& text : readableTexts(w)) {
            for (const QString& phrase : english) {
                if (text.contains(phrase))
                    found << text + QStringLiteral(" (English: ") + phrase + u')';
            }
        }
    }
    return found;
}

// The texts shown under `root` (widgets visible there, and `root` itself) that hold a word in Latin letters
// once the given texts of the data on the screen are taken out (names of products and customers, codes,
// what the server said): on a screen in a language of another script, an English text nobody listed.
inline QStringList latinLeftovers(QWidget* root, QStringList data = {})
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    // The longest first, so that a name is taken out whole before a shorter one inside it.
    std::sort(data.begin(), data.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList found;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (w != root && !w->isVisibleTo(root))
            continue;
        for (const QString& text : readableTexts(w)) {
            QString rest = text;
            for (const QString& shown : data) {
                if (!shown.isEmpty())
                    rest.remove(shown);
            }
            if (rest.contains(word))
                found << text;
        }
    }
    return found;
}

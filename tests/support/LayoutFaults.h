#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

// Visible siblings that overlap each other, and visible widgets that stick out of their parent, under
// `root`. Scroll areas, buttons and inputs lay out their own insides; `skip` names further widgets whose
// children are not compared.
inline QStringList layoutFaults(const QWidget* root, const QStringList& skip = {})
{
    QStringList faults;
    const auto describe = [](const QWidget* w) {
        return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    };
    for (const QWidget* parent : root->findChildren<QWidget*>()) {
        if (!parent->isVisible() || parent->inherits("QScrollArea") || parent->inherits("QAbstractButton") ||
            parent->inherits("QLineEdit") || skip.contains(parent->objectName()) ||
            parent->objectName() == QLatin1String("qt_scrollarea_viewport"))
            continue;
        QList<const QWidget*> kids;
        for (const QObject* o : parent->children())
            if (const auto* w = qobject_cast<const QWidget*>(o); w && w->isVisible() && !w->isWindow())
                kids.append(w);
        for (int i = 0; i < kids.size(); ++i) {
            if (!parent->rect().contains(kids[i]->geometry()))
                faults << describe(kids[i]) + QStringLiteral(" sticks out of ") + describe(parent);
            for (int j = i + 1; j < kids.size(); ++j)
                if (kids[i]->geometry().intersects(kids[j]->geometry()))
                    faults << describe(kids[i]) + QStringLiteral(" overlaps ") + describe(kids[j]);
        }
    }
    return faults;
}

/*
 * Empties a layout item by item, going down into nested layouts, and blanks the object names
 * before deletion is left to the event loop.
 */
#include "features/home/widgets/RetiredWidgets.h"

#include <QLayout>
#include <QWidget>

void retireLayoutWidgets(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setObjectName(QString());
            const QList<QObject*> inside = widget->findChildren<QObject*>();
            for (QObject* object : inside)
                object->setObjectName(QString());
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            retireLayoutWidgets(inner);
        }
        // takeAt gave up ownership; an inner layout is already empty here.
        delete item;
    }
}

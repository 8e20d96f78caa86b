/*
 * Appends a padded column to a box layout, which then owns it.
 */
#include "core/widgets/SheetFoot.h"

#include <QBoxLayout>

QVBoxLayout* addSheetFoot(QBoxLayout* outer)
{
    auto* foot = new QVBoxLayout;
    foot->setContentsMargins(20, 8, 20, 20);
    foot->setSpacing(8);
    outer->addLayout(foot);
    return foot;
}

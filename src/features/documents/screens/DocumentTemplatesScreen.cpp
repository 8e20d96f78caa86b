/*
 * Stacks a title bar over the template editor and keeps a pointer to the editor for tab().
 */
#include "features/documents/screens/DocumentTemplatesScreen.h"

#include "core/widgets/PageTitleBar.h"
#include "features/documents/screens/DocumentTemplatesTab.h"

#include <QVBoxLayout>

DocumentTemplatesScreen::DocumentTemplatesScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("documentTemplatesScreen"));
    setAutoFillBackground(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new PageTitleBar(QStringLiteral("Invoice & Quotation Templates"), this));
    tab_ = new DocumentTemplatesTab(this);
    // Stretch 1 hands the editor the height left under the title bar.
    v->addWidget(tab_, 1);
}

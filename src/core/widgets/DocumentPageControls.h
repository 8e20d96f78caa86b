#pragma once
#include <QString>

class PdfPagesView;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The controls the document and receipt previews are built of, so that both look and behave alike.
class DocumentPageControls {
public:
    // An icon button of a bar, drawn in the theme's text colour.
    static QToolButton* action(QWidget* parent, const char* name, char16_t icon, const QString& tip);
    // The green button of a page's main action; `icon` 0 for none.
    static QPushButton* primaryButton(const QString& text, char16_t icon, QWidget* parent);
    // An outlined button with an icon in the text colour.
    static QPushButton* outlinedButton(const QString& text, char16_t icon, QWidget* parent);
    // The bar at the page's foot, in the app bar's colours.
    static QWidget* footBar(QWidget* parent);
    // Puts `next` in `area` in place of `previous` (null for none), which goes.
    static void swapView(QVBoxLayout* area, PdfPagesView* previous, PdfPagesView* next);
};

#pragma once
#include <QWidget>

class DocumentTemplatesTab;

// The page "Invoice & Quotation Templates": its whole body is the template editor.
class DocumentTemplatesScreen : public QWidget {
    Q_OBJECT
public:
    explicit DocumentTemplatesScreen(QWidget* parent = nullptr);

    DocumentTemplatesTab* tab() const { return tab_; }

private:
    DocumentTemplatesTab* tab_ = nullptr;
};

/*
 * Holds the form controls, the two rights and the load state of the template editor. setKind()
 * chooses a template and starts load(); once loaded() arrives, currentTemplate() gives the form,
 * and save() sends it and ends with saved(). The pointers are filled in by the constructor and its
 * build methods.
 */
#pragma once
#include "features/documents/DocumentTemplate.h"

#include <QCoroTask>
#include <QWidget>

class ApiClient;
class ErrorView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class LoadingIndicator;

// The editor of the server's invoice and quotation templates. A user with "templates.invoices.manage" edits
// and saves; one with "settings.view" only looks; anyone else sees the permission text and nothing loads.
class DocumentTemplatesTab : public QWidget {
    Q_OBJECT
public:
    explicit DocumentTemplatesTab(QWidget* parent = nullptr);

    // "invoice" or "quotation".
    const QString& kind() const { return kind_; }
    bool canEdit() const { return canEdit_; }
    bool canView() const { return canView_; }
    // True from construction on, until the first load ends.
    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    // Empty while loading and after a success.
    const QString& loadError() const { return error_; }
    // The form as it stands.
    DocumentTemplate currentTemplate() const;

    // Also starts a load, which replaces the form.
    void setKind(const QString& kind);
    QCoro::Task<void> load();
    QCoro::Task<void> save();

    static QString templatePath(const QString& kind);

Q_SIGNALS:
    // A load for the current kind has ended, well or badly.
    void loaded();
    // A request to save has ended, well or badly; a rejected color or a second call does not emit
    // it.
    void saved();

private:
    QWidget* buildKinds();
    QWidget* buildEditor();
    void showState();
    void fill(const DocumentTemplate& t);

    ApiClient* api_ = nullptr;
    QString kind_ = QStringLiteral("invoice");
    bool canEdit_ = false;
    bool canView_ = false;
    // Starts true so that the spinner, not an empty form, is the first page.
    bool loading_ = true;
    bool saving_ = false;
    QString error_;

    QStackedWidget* stack_ = nullptr;
    QWidget* denied_ = nullptr;
    QWidget* kinds_ = nullptr;
    LoadingIndicator* spinner_ = nullptr;
    ErrorView* errorView_ = nullptr;
    QWidget* editor_ = nullptr;
    QPushButton* invoiceKind_ = nullptr;
    QPushButton* quotationKind_ = nullptr;
    QLineEdit* headerTitle_ = nullptr;
    QLineEdit* themeColor_ = nullptr;
    QComboBox* logoPlacement_ = nullptr;
    QCheckBox* showQr_ = nullptr;
    QCheckBox* showTaxBreakup_ = nullptr;
    QPlainTextEdit* terms_ = nullptr;
    QPlainTextEdit* footer_ = nullptr;
    QRadioButton* attachPdf_ = nullptr;
    QRadioButton* textWithLink_ = nullptr;
    QPlainTextEdit* message_ = nullptr;
    QPushButton* save_ = nullptr;
    LoadingIndicator* saveSpinner_ = nullptr;
};

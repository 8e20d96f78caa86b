#pragma once
#include <QCoroTask>
#include <QDialog>

#include <functional>
#include <optional>

class FormField;
class ProgressButton;
class QPushButton;

// The plain dialog of the brand and unit forms: a "Name" input (focused on opening) whose error line shows
// the form's error, optionally a second input, and "Cancel" and a filled "Save". Saving sends the trimmed
// texts; the dialog closes with true on success, or shows the failure under the name and stays.
class NameFormDialog : public QDialog {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<void>(QString name, QString second)>;

    bool isSaving() const { return saving_; }
    FormField* nameField() const { return name_; }
    FormField* secondField() const { return second_; }

    // Opens `dialog` over the window of `context` and completes with true only when it saved.
    static QCoro::Task<bool> run(QWidget* context, NameFormDialog* dialog);

protected:
    // `secondLabel` empty: no second input.
    NameFormDialog(const QString& title, const QString& objectName, const QString& secondLabel, Save save,
                   QWidget* parent = nullptr);

    void setTexts(const QString& name, const QString& second);

private:
    QCoro::Task<void> submit();

    FormField* name_ = nullptr;
    FormField* second_ = nullptr;
    ProgressButton* save_ = nullptr;
    Save onSave_;
    bool saving_ = false;
};

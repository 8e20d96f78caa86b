#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ProgressButton;
class CashRegisterProvider;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// What the three register dialogs share: a title, a column of captioned fields, and "Cancel" and the submit
// button at the foot. The dialog works through the provider it is given: the submit button is disabled and
// turns while the provider submits, and a successful submission closes the dialog with true. Shown inside
// showAdaptiveSheet; messages appear in the message bar of the window the dialog is in.
class CashRegisterSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 460;

    CashRegisterProvider* provider() const;
    ProgressButton* submitButton() const { return submit_; }

protected:
    CashRegisterSheet(CashRegisterProvider& provider, const QString& objectName, const QString& title,
                      const QString& submitText, QWidget* parent);

    // A caption and a line field under it, added to the column. `amount`: a number with decimals is typed,
    // and Enter submits.
    QLineEdit* addField(const QString& caption, const QString& objectName, bool amount);
    QVBoxLayout* column() const { return column_; }

    // Validation and the start of the request.
    virtual void submit() = 0;

    // A message of 4 s in the message bar over the dialog.
    void snack(const QString& text) const;
    // After a failed request: the provider's failure, when it has one.
    void reportFailure() const;
    // Closes the dialog with true.
    void finish();
    // The window the dialog was opened from, for messages that outlive the dialog.
    QWidget* openerWindow() const;

private:
    void followProvider();

    QPointer<CashRegisterProvider> provider_;
    QVBoxLayout* column_ = nullptr;
    ProgressButton* submit_ = nullptr;
};

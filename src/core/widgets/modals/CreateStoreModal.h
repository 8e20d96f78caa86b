#pragma once
#include "core/widgets/WindowBackdrop.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class StoreProvider;

// The dialog in which a signed-in owner adds a store (branch) to the company. It creates the store through
// the store holder, which also makes it the current store, and closes with true; "Cancel" and the close
// button close it with false. Any other dismissal (Escape, closing the window) gives no outcome.
// The texts are fixed English, as on every page of the registration flow.
class CreateStoreModal : public QDialog {
    Q_OBJECT
public:
    static const QString nameRequiredMessage;

    // On the store holder of the running root (AppProviders).
    explicit CreateStoreModal(QWidget* parent = nullptr);
    CreateStoreModal(StoreProvider& stores, QWidget* parent = nullptr);
    ~CreateStoreModal() override;

    // True after a store was created, false after "Cancel" or the close button, none otherwise.
    std::optional<bool> outcome() const { return outcome_; }
    bool isSaving() const { return saving_; }
    const std::optional<QString>& error() const { return error_; }

    // The text shown for a failure other than a server refusal: without a leading "Exception" or
    // "StateError", the colon after it and the blanks after that.
    static QString failureText(const QString& what);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CreateStoreModal(StoreProvider* stores, QWidget* parent);
    QWidget* buildFieldContainer(QLineEdit* field, const QString& hint, const QString& caption,
                                 bool isRequired = false);
    void submit();
    QCoro::Task<void> create(QString code, QString name);
    void setSaving(bool saving);
    void setError(std::optional<QString> error);
    void closeWith(bool created);
    void fitToWindow();

    QPointer<StoreProvider> stores_;
    QLineEdit* nameField_ = nullptr;
    QLineEdit* codeField_ = nullptr;
    QFrame* errorBox_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* createButton_ = nullptr;
    QWidget* spinner_ = nullptr;

    bool saving_ = false;
    std::optional<QString> error_;
    std::optional<bool> outcome_;
    WindowBackdrop backdrop_;
};

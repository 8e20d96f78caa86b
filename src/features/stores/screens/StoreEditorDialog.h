#pragma once
#include "core/stores/StoreBranch.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include <optional>

class FormTextField;
class PhoneNumberField;
class ProgressButton;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class StoreProvider;

// The branch editor: name, code, contact phone, address, tax number and (for a branch that is not the
// primary store) whether it is in use. It saves through the store holder and closes with true after a
// successful save, with false on "Cancel" or the close button; a failed save keeps the dialog open with the
// entered values and the failure's message.
class StoreEditorDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int maxWidth = 440;

    StoreEditorDialog(StoreProvider& stores, StoreBranch store, QWidget* parent = nullptr);
    ~StoreEditorDialog() override;

    // Shows the editor of `store`, or the create-store dialog without one, and completes with whether it
    // closed with true.
    static QCoro::Task<bool> edit(QWidget* context, StoreProvider& stores, std::optional<StoreBranch> store);

    std::optional<bool> outcome() const { return outcome_; }
    bool isSaving() const { return saving_; }
    const QString& phone() const { return phone_; }
    void save();

private:
    QCoro::Task<void> send(QString name, QString code, QString address, QString taxId, bool active);
    void setSaving(bool saving);
    void setError(const std::optional<QString>& error);
    void closeWith(bool saved);

    QPointer<StoreProvider> stores_;
    StoreBranch store_;
    QString phone_;
    bool saving_ = false;
    std::optional<bool> outcome_;

    QToolButton* closeButton_ = nullptr;
    FormTextField* name_ = nullptr;
    FormTextField* code_ = nullptr;
    PhoneNumberField* phoneField_ = nullptr;
    QPlainTextEdit* address_ = nullptr;
    FormTextField* taxId_ = nullptr;
    QCheckBox* active_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* cancel_ = nullptr;
    ProgressButton* saveButton_ = nullptr;
};

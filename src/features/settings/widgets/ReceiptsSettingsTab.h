#pragma once
// The texts the server prints on the company's documents (number prefixes, terms, bank details), and the
// way to the printer setup.

#include "core/models/ReceiptSettings.h"

#include <QCoroTask>
#include <QWidget>

class FormTextField;
class ProgressButton;
class QPlainTextEdit;
class SettingsRepository;

class ReceiptsSettingsTab : public QWidget {
    Q_OBJECT
public:
    // `repository` (not owned) must outlive the tab.
    ReceiptsSettingsTab(SettingsRepository& repository, const ReceiptSettings& receipts, QWidget* parent = nullptr);

    QCoro::Task<void> save();

private:
    SettingsRepository& repository_;
    FormTextField* invoicePrefix_ = nullptr;
    FormTextField* quotationPrefix_ = nullptr;
    QPlainTextEdit* invoiceTerms_ = nullptr;
    QPlainTextEdit* quoteTerms_ = nullptr;
    QPlainTextEdit* bankDetails_ = nullptr;
    ProgressButton* saveButton_ = nullptr;
    bool saving_ = false;
};

#pragma once
#include "features/pos/InvoicePreviewData.h"
#include "features/pos/ReceiptFormat.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class PdfPagesView;
class QPushButton;
class QVBoxLayout;

// The receipt as it will look before a counter sale is checked out, on the paper the cashier picks. It only
// reports the decision: closed with true by "Confirm & Complete Sale", false by the close button and "Edit
// Cart"; the caller checks out.
class InvoicePreviewScreen : public QWidget {
    Q_OBJECT
public:
    explicit InvoicePreviewScreen(InvoicePreviewData data, QWidget* parent = nullptr);

    const InvoicePreviewData& data() const { return data_; }
    ReceiptFormat format() const { return format_; }
    void selectFormat(ReceiptFormat format);
    PdfPagesView* pagesView() const { return pages_; }

    // Lays the receipt out for the chosen paper and offers it to the system print dialog.
    QCoro::Task<void> print();
    // Opens the dispatch sheet with the receipt, without waiting for it.
    void openDispatch();

    // The layout of one paper, produced for the view.
    static QCoro::Task<QByteArray> receiptBytes(InvoicePreviewData data, ReceiptFormat format);

Q_SIGNALS:
    void printFinished();

private:
    void close(std::optional<bool> result);
    void rebuildPreview();

    InvoicePreviewData data_;
    ReceiptFormat format_ = ReceiptFormat::thermal80;
    QVBoxLayout* previewArea_ = nullptr;
    PdfPagesView* pages_ = nullptr;
    std::vector<QPushButton*> chips_;
};

// Pushes the receipt preview as a full page and completes with how it was closed: true from "Confirm &
// Complete Sale", false from the close button and "Edit Cart", none when the page went any other way.
QCoro::Task<std::optional<bool>> showInvoicePreview(QWidget* context, InvoicePreviewData data);

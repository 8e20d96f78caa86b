#pragma once
#include "core/documents/UnifiedDocumentDispatchData.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ApiClient;
class PdfPagesView;
class QPushButton;
class QVBoxLayout;

// The full-page preview of a document as it will print, on an 80 mm roll, an A4 page or a 58 mm roll: the
// server's PDF in the chosen format, the client's own layout when the server gives none, and an on-screen
// card when neither can be produced. Prints through the system print dialog and shares through the
// dispatch sheet.
class UnifiedDocumentPreviewScreen : public QWidget {
    Q_OBJECT
public:
    // The chips, in order.
    static constexpr int thermal80Index = 0;
    static constexpr int a4Index = 1;
    static constexpr int thermal58Index = 2;

    UnifiedDocumentPreviewScreen(ApiClient& api, UnifiedDocumentDispatchData data, int initialFormatIndex = 0,
                                 QWidget* parent = nullptr);

    int selectedFormatIndex() const { return selectedFormatIndex_; }
    // "80mm", "a4" or "58mm" for a chip (any other index counts as the 80 mm roll).
    static QString formatValue(int index);
    void selectFormat(int index);
    PdfPagesView* pagesView() const { return pages_; }

    // The bytes of the document in `format`: the server's PDF, else the client's own layout. Throws only
    // when even the local layout fails.
    static QCoro::Task<QByteArray> documentBytes(QPointer<ApiClient> api, UnifiedDocumentDispatchData data,
                                                 QString format);
    // The server's PDF in `format` (downloaded from the server root for "/api/" paths and full addresses).
    static QCoro::Task<QByteArray> downloadPdf(ApiClient& api, UnifiedDocumentDispatchData data, QString format);

    QCoro::Task<void> handlePrint();
    QCoro::Task<void> handleShare();

Q_SIGNALS:
    void printFinished();

private:
    void rebuildPreview();

    QPointer<ApiClient> api_;
    UnifiedDocumentDispatchData data_;
    int selectedFormatIndex_ = 0;
    QVBoxLayout* previewArea_ = nullptr;
    PdfPagesView* pages_ = nullptr;
    QPushButton* chips_[3] = {};
};

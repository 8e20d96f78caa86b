#pragma once
#include "core/documents/DispatchChannelItem.h"
#include "core/documents/UnifiedDocumentDispatchData.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <vector>

class ApiClient;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One sheet that sends, previews and prints a business document: WhatsApp, e-mail and SMS always (through
// the server when it sends on them, else as links that open the device's apps), every other channel the
// server reports for the document, the document preview and the thermal-print entry. The ticked server
// channels go out in one request.
class UnifiedDocumentDispatchSheet : public QWidget {
    Q_OBJECT
public:
    // What the thermal-print entry says: this sheet prints nothing itself, and the desktop prints through
    // the preview.
    static const QString thermalPrintNote;
    // `caller`: the screen the sheet was opened from; the preview opens on its navigator and the outcome
    // of a dispatch is reported on its window once the sheet has closed. `api`: the opener's client, else
    // the shared one. `narrow`: shown as a bottom sheet.
    UnifiedDocumentDispatchSheet(QWidget* caller, UnifiedDocumentDispatchData data, ApiClient* api, bool narrow,
                                 QWidget* parent = nullptr);
    ~UnifiedDocumentDispatchSheet() override;

    const UnifiedDocumentDispatchData& data() const { return data_; }
    const QString& targetPhone() const { return targetPhone_; }
    const QString& targetEmail() const { return targetEmail_; }
    bool isDispatching() const { return isDispatching_; }
    const std::vector<DispatchChannelItem>& channels() const { return channels_; }

    // Asks the server for the document's channels; the rows are replaced at most once. Silent on failure.
    void startDiscovery();

    // The sheet's actions (its buttons run these).
    QCoro::Task<void> handleDispatch();
    // Asks for the recipient phone ("phone") or e-mail ("email"); true when the dialog was confirmed.
    QCoro::Task<bool> handleEditTarget(QString kind);
    void handleOpenDeviceApp(int row);
    void handlePreview();

    // The context line's wording for one row (see the sheet's rows).
    QString rowSubtitle(const DispatchChannelItem& row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // The rows or the recipients changed.
    void changed();
    // A dispatch or discovery ran to its end.
    void dispatchFinished();
    void discoveryFinished();

private:
    QCoro::Task<void> discover();
    QCoro::Task<void> editTarget(QString kind);
    ApiClient* resolveApiClient() const;
    void rebuildRows();
    QWidget* buildRow(int index);
    void updateSendButton();
    void closeSheet();
    // A message on the sheet while it is shown, else on the caller's window.
    void report(const QString& text, const QColor& color);

    QPointer<QWidget> caller_;
    UnifiedDocumentDispatchData data_;
    QPointer<ApiClient> api_;
    bool dark_ = false;
    QString targetPhone_;
    QString targetEmail_;
    bool isDispatching_ = false;
    bool discovered_ = false;
    std::vector<DispatchChannelItem> channels_;

    QVBoxLayout* rowsLayout_ = nullptr;
    QWidget* rowsBox_ = nullptr;
    QPushButton* send_ = nullptr;
    QWidget* sendSpinner_ = nullptr;
};

// Shows the sheet (a dialog on wide windows, a bottom sheet on narrow ones) and completes when it closes.
// `apiClient`: the client the sheet uses; none takes the shared one.
QCoro::Task<void> showUnifiedDocumentDispatchSheet(QWidget* context, UnifiedDocumentDispatchData data,
                                                   ApiClient* apiClient = nullptr);

// What the sheet's preview entry opens for a document without a preview action of its own: the server's
// preview page for repair tickets and preview-page paths, else the document preview on its first format.
void openDocumentPreview(QWidget* context, const UnifiedDocumentDispatchData& data, ApiClient* api);

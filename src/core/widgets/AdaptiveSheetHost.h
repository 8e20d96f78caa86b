#pragma once
// How the content of a dialog or sheet opened by showAdaptiveSheet closes itself and hands back a result.
//
// The content calls AdaptiveSheetHost::close(this, result) (a "Save" button, a picked row); showAdaptiveSheet
// then completes with `result`. A tap outside the dialog, Escape, or the window going away close it without
// one (an invalid QVariant). Content can also find its host with AdaptiveSheetHost::of(this) and listen to
// closed().

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QWidget;

class AdaptiveSheetHost : public QObject {
    Q_OBJECT
public:
    // Watches `frame` (the dialog or sheet): when it closes or is destroyed without a result, the host
    // closes with none. The host is owned by whoever opened the frame, not by the frame.
    explicit AdaptiveSheetHost(QDialog* frame);
    ~AdaptiveSheetHost() override;

    // The host of the dialog or sheet that holds `content`, or null when it is not inside one.
    static AdaptiveSheetHost* of(const QWidget* content);
    // Closes the dialog or sheet that holds `content` with `result`; false when `content` is in none.
    static bool close(const QWidget* content, const QVariant& result = {});

    QDialog* frame() const { return frame_; }
    bool isClosed() const { return closed_; }
    QVariant result() const { return result_; }

    // Closes the frame with `result`. Only the first close counts.
    void finish(const QVariant& result);

Q_SIGNALS:
    // Emitted once, with what the content closed with (invalid: dismissed).
    void closed(const QVariant& result);

private:
    QPointer<QDialog> frame_;
    QVariant result_;
    bool closed_ = false;
};

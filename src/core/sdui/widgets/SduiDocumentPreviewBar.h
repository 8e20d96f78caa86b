#pragma once
// The dark bar at the foot of a document preview page: Print and Share, spaced evenly.

#include <QWidget>

#include <functional>

class QToolButton;

class SduiDocumentPreviewBar : public QWidget {
    Q_OBJECT
public:
    SduiDocumentPreviewBar(std::function<void()> onPrint, std::function<void()> onShare, QWidget* parent = nullptr);

    QToolButton* printButton() const { return print_; }
    QToolButton* shareButton() const { return share_; }

private:
    QToolButton* print_ = nullptr;
    QToolButton* share_ = nullptr;
};

#pragma once
// The page "Scan barcode": the live camera picture fills it, and the first code with text closes it with
// that text (AppNavigator::pop). Later detections are ignored, so one opening returns at most one code.
// Where no camera scans, the page stays open until the user goes back (closing it without a result).

#include <QPointer>
#include <QWidget>

class BarcodeScanner;
class PageTitleBar;

class BarcodeScannerScreen : public QWidget {
    Q_OBJECT
public:
    // `scanner`: where codes come from (the page takes ownership); none uses the machine's camera.
    explicit BarcodeScannerScreen(BarcodeScanner* scanner = nullptr, QWidget* parent = nullptr);
    ~BarcodeScannerScreen() override;

    BarcodeScanner* scanner() const { return scanner_; }
    bool hasReturned() const { return returned_; }

    // One detection: the texts of its codes, first code first.
    void onDetected(const QStringList& codes);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    BarcodeScanner* scanner_ = nullptr;
    bool returned_ = false;
};

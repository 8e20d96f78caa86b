#pragma once
// Where scanned codes come from: the camera scanner of the machine, or a stand-in in tests. A scanner
// reports each detection as the texts of the codes it found in one picture, first code first (a text may be
// empty when a code carries no text).

#include <QObject>
#include <QStringList>

class QWidget;

class BarcodeScanner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~BarcodeScanner() override = default;

    // False where the machine has no camera to scan with.
    virtual bool isAvailable() const = 0;
    // The live picture, to fill the scanning page; the caller owns it.
    virtual QWidget* createPreview(QWidget* parent) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void detected(const QStringList& codes);
};

#pragma once
// A scanner that tests feed with decoded codes, in place of the camera.

#include "core/widgets/BarcodeScanner.h"

#include <QWidget>

class FakeBarcodeScanner : public BarcodeScanner {
public:
    bool available = true;
    int starts = 0;
    int stops = 0;

    bool isAvailable() const override { return available; }
    QWidget* createPreview(QWidget* parent) override
    {
        auto* view = new QWidget(parent);
        view->setObjectName(QStringLiteral("barcodeScannerPreview"));
        return view;
    }
    void start() override { ++starts; }
    void stop() override { ++stops; }

    void feed(const QStringList& codes) { Q_EMIT detected(codes); }
};

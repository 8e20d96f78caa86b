/*
 * Hosts a scanner's live preview under a title bar and turns its first usable detection into the
 * page's result. Scanning follows visibility: showing the page starts the scanner, hiding or
 * destroying it stops it, and once a code is returned showing it again starts nothing.
 */
#include "core/widgets/BarcodeScannerScreen.h"

#include "core/widgets/AppNavigator.h"
#include "core/widgets/CameraBarcodeScanner.h"
#include "core/widgets/PageTitleBar.h"

#include <QVBoxLayout>

BarcodeScannerScreen::BarcodeScannerScreen(BarcodeScanner* scanner, QWidget* parent)
    : QWidget(parent), scanner_(scanner ? scanner : new CameraBarcodeScanner)
{
    setObjectName(QStringLiteral("barcodeScannerScreen"));
    scanner_->setParent(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageTitleBar(QStringLiteral("Scan barcode"), this));
    QWidget* preview = scanner_->createPreview(this);
    preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(preview, 1);
    connect(scanner_, &BarcodeScanner::detected, this, &BarcodeScannerScreen::onDetected);
}

BarcodeScannerScreen::~BarcodeScannerScreen()
{
    // The scanner is a child of the page, and children are deleted only after this body, so it can
    // still be stopped here.
    if (scanner_)
        scanner_->stop();
}

void BarcodeScannerScreen::onDetected(const QStringList& codes)
{
    if (returned_ || codes.isEmpty())
        return;
    const QString code = codes.first();
    if (code.isEmpty())
        return;
    // Set before stopping and popping, so a detection that arrives during either call cannot close
    // a second page.
    returned_ = true;
    scanner_->stop();
    if (AppNavigator* navigator = AppNavigator::of(this))
        navigator->pop(code);
}

void BarcodeScannerScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!returned_)
        scanner_->start();
}

void BarcodeScannerScreen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    scanner_->stop();
}

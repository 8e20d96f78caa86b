#pragma once
#include <QDateTime>
#include <QWidget>

struct UnifiedDocumentDispatchData;

// The document drawn on screen when no PDF at all could be produced for it: a monospace roll receipt or an
// A4 invoice card, each in a scrolling area, from the same record as the PDFs.
class DocumentFallbackCard {
public:
    static QWidget* thermalMonospaceCard(const UnifiedDocumentDispatchData& data, bool narrowRoll,
                                         const QDateTime& now = QDateTime::currentDateTime());
    static QWidget* a4Card(const UnifiedDocumentDispatchData& data,
                           const QDateTime& now = QDateTime::currentDateTime());
};

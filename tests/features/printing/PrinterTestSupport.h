#pragma once
#include "features/printing/ThermalPrinterService.h"

#include <QByteArray>
#include <QDateTime>

// Bytes written out by hand, so that the tests pin the printer's stream independently of the builder.
namespace printer_bytes {

inline QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }
inline QByteArray line(const QByteArray& text) { return text + '\n'; }

inline const QByteArray reset = hex("1b40");
inline const QByteArray left = hex("1b6100");
inline const QByteArray centre = hex("1b6101");
inline const QByteArray boldOn = hex("1b4501");
inline const QByteArray boldOff = hex("1b4500");
inline const QByteArray large = hex("1d2111");
inline const QByteArray normal = hex("1d2100");
inline const QByteArray feed1 = hex("1b6401");
inline const QByteArray feed2 = hex("1b6402");
inline const QByteArray cut = hex("0a0a0a0a0a1d5630");

inline QDateTime fixedTime() { return QDateTime(QDate(2026, 3, 7), QTime(19, 5, 9, 123)); }

// The time printed on a test ticket, read back from its bytes.
inline QDateTime printedTime(const QByteArray& ticket)
{
    const qsizetype at = ticket.indexOf("Time : ");
    if (at < 0)
        return {};
    const qsizetype end = ticket.indexOf('\n', at);
    return QDateTime::fromString(QString::fromLatin1(ticket.mid(at + 7, end - at - 7)), Qt::ISODateWithMs);
}

} // namespace printer_bytes

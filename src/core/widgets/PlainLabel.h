#pragma once
// The client's label. Its text is shown exactly as given, never read as markup: names, notes, messages and
// labels reach the screen from the server, the shop and its customers, and a QLabel left to decide for itself
// would lay out "<b>…</b>" or fetch "<img src=…>" from such a text. A label that must format its text says
// so with setTextFormat(Qt::RichText) and escapes every outside part it puts in (QString::toHtmlEscaped).

#include <QLabel>

class PlainLabel : public QLabel {
public:
    explicit PlainLabel(QWidget* parent = nullptr);
    explicit PlainLabel(const QString& text, QWidget* parent = nullptr);
};

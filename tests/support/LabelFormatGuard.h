#pragma once
// Installed by the test main on the whole application: a label that reaches the screen while it still decides
// for itself whether its text is markup (Qt::AutoText) fails the running test. Outside text (names, notes,
// server labels) would be laid out as markup by such a label, so every label of the client is created plain
// (PlainLabel) or states its format. Labels that Qt's own dialogs and tooltips build are not the client's.

#include <QObject>

class LabelFormatGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

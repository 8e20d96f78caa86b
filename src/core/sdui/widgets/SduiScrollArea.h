#pragma once
// A vertical scroll area for server-described content: it draws no background of its own, so the page's
// background (which the schema may set) shows through, and it never scrolls sideways.

#include <QScrollArea>

class SduiScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit SduiScrollArea(QWidget* parent = nullptr);

    // The widget that holds the content; lay it out and add the elements to it.
    QWidget* content() const { return content_; }

private:
    QWidget* content_ = nullptr;
};

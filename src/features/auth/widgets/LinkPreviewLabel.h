#pragma once
#include <QColor>
#include <QWidget>

#include <vector>

// One line of monospace text made of coloured parts (an address being put together), cut with an
// ellipsis when the line is wider than the label.
class LinkPreviewLabel : public QWidget {
    Q_OBJECT
public:
    struct Part {
        QString text;
        QColor color;
        bool bold = false;
    };

    explicit LinkPreviewLabel(QWidget* parent = nullptr);

    void setParts(std::vector<Part> parts);
    const std::vector<Part>& parts() const { return parts_; }
    // The whole line as plain text.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont fontFor(const Part& part) const;

    std::vector<Part> parts_;
};

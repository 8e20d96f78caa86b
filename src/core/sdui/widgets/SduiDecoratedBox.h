#pragma once
// The box behind a server-described container or card: an optional background, an optional border of a
// given width and a corner radius, painted by the box itself (so no style sheet reaches its children).
// An elevation above 0 adds a soft shadow.

#include <QColor>
#include <QWidget>

#include <optional>

class SduiDecoratedBox : public QWidget {
    Q_OBJECT
public:
    explicit SduiDecoratedBox(QWidget* parent = nullptr);

    void setBackground(std::optional<QColor> colour);
    void setBorder(std::optional<QColor> colour, double width = 1);
    void setRadius(double radius);
    void setElevation(double elevation);

    const std::optional<QColor>& background() const { return background_; }
    const std::optional<QColor>& borderColor() const { return border_; }
    double borderWidth() const { return borderWidth_; }
    double radius() const { return radius_; }
    // True when the box paints anything at all.
    bool isDecorated() const { return background_ || border_ || radius_ > 0; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> background_;
    std::optional<QColor> border_;
    double borderWidth_ = 1;
    double radius_ = 0;
};

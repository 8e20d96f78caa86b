#pragma once
// A coloured label pill: 12 px semi-bold text, 8 px across and 4 px above and below, 8 px corners. Solid:
// the full colour behind white text; otherwise the colour at 12 % behind text in the colour, with a 1 px
// border at 30 %. The caller chooses the colour and translates the label.

#include <QColor>
#include <QWidget>

#include <optional>

class SduiStatusBadge : public QWidget {
    Q_OBJECT
public:
    SduiStatusBadge(const QString& label, const QColor& colour, bool solid, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    QColor colour() const { return colour_; }
    bool isSolid() const { return solid_; }
    QColor fillColour() const;
    QColor textColour() const;
    std::optional<QColor> borderColour() const;

    // Scales the badge down (never up) so that it is at most this wide; none shows it at its own size.
    void setFitWidth(std::optional<int> width);
    QSize naturalSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double scale() const;

    QString label_;
    QColor colour_;
    bool solid_;
    std::optional<int> fitWidth_;
};

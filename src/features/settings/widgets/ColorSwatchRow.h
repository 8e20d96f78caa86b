#pragma once
// A row of round colour swatches; the one equal to the selected colour (by its ARGB value) carries a heavy
// ring and a white check mark. Each swatch is a button named "<prefix>-RRGGBB".

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

class QAbstractButton;

class ColorSwatchRow : public QWidget {
    Q_OBJECT
public:
    ColorSwatchRow(const QString& prefix, const QList<QColor>& colours, int diameter, QWidget* parent = nullptr);

    void setSelected(const std::optional<QColor>& colour);
    const std::optional<QColor>& selected() const { return selected_; }
    QAbstractButton* swatch(const QColor& colour) const;

Q_SIGNALS:
    void picked(const QColor& colour);

private:
    QList<QAbstractButton*> swatches_;
    std::optional<QColor> selected_;
};

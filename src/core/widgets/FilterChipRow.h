#pragma once
#include <QColor>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <vector>

class QPushButton;

// A row of filter chips that scrolls sideways when the window is narrow. The chip of the current value is
// drawn selected (filled with the accent, white bold text); a click reports the chip's value and leaves the
// choice to the owner, which calls setSelected. Labels are shown as they are ("&" included).
class FilterChipRow : public QScrollArea {
    Q_OBJECT
public:
    struct Chip {
        QString value;
        QString label;
        char16_t glyph = 0; // none
    };

    // `objectPrefix`: each chip is named objectPrefix + value.
    FilterChipRow(const std::vector<Chip>& chips, const QString& objectPrefix, const QColor& accent,
                  QWidget* parent = nullptr);

    void setSelected(const QString& value);
    // Every chip whose value `matches` is drawn selected (several at once where values differ only in what
    // the owner ignores, such as case). `selected()` becomes the first of them.
    void setSelectedWhere(std::function<bool(const QString&)> matches);
    const QString& selected() const { return selected_; }
    void setLabel(const QString& value, const QString& label);
    QPushButton* chip(const QString& value) const;

Q_SIGNALS:
    void chipClicked(const QString& value);

private:
    void restyle();

    std::vector<Chip> chips_;
    std::vector<QPushButton*> buttons_;
    QString selected_;
    std::function<bool(const QString&)> matches_;
    QColor accent_;
};

#pragma once
// Paints the record cards of a server-described list (avatar, title, subtitle, badge chip and recent
// top-ups) in the theme in effect. Header and empty rows are covered by widgets that the view places over
// them; their height comes from `widgetRowHeight`.

#include <QStyledItemDelegate>

#include <functional>

class SduiRecordCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int cardBaseHeight = 76;
    static constexpr int historyLineHeight = 36;
    static constexpr int outerMargin = 6;

    static QColor debitColor() { return QColor(0xEF, 0x44, 0x44); }
    static QColor amber() { return QColor(0xF5, 0x9E, 0x0B); }

    explicit SduiRecordCardDelegate(std::function<int(int row)> widgetRowHeight, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Asks the view to measure a widget row again.
    void remeasure(const QModelIndex& index) { Q_EMIT sizeHintChanged(index); }

private:
    std::function<int(int row)> widgetRowHeight_;
};

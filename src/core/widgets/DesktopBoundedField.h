#pragma once
#include <QPointer>
#include <QWidget>

// Keeps a search or filter field from stretching across a wide window: from 1024 pixels of window width the
// field is at most `maxWidth` wide, at the left edge and vertically centred; narrower windows show it
// unchanged, across the whole width.
class DesktopBoundedField : public QWidget {
    Q_OBJECT
public:
    static constexpr int desktopWindowWidth = 1024;

    // Takes ownership of `field`. Every screen passes 420.
    explicit DesktopBoundedField(QWidget* field, int maxWidth = 420, QWidget* parent = nullptr);

    QWidget* field() const { return field_; }
    bool bounded() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();

    QPointer<QWidget> field_;
    int maxWidth_;
    QPointer<QWidget> watchedWindow_;
};

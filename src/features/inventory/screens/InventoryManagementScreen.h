#pragma once
#include <QWidget>

#include <functional>
#include <vector>

class QPushButton;

// The entry of catalog work: five tiles (products, categories, brands, units, suppliers), each pushing its
// screen as a full page.
class InventoryManagementScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 12;
    static constexpr int margin = 16;

    explicit InventoryManagementScreen(QWidget* parent = nullptr);

    // The grid's columns for the width it has.
    int columns() const { return columns_; }
    const std::vector<QPushButton*>& tiles() const { return tiles_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutGrid();

    QWidget* grid_ = nullptr;
    std::vector<QPushButton*> tiles_;
    int columns_ = 0;
};

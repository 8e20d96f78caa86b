#pragma once
#include "features/auth/PickerOption.h"

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QAction;

// The choice list of a searchable picker, drawn as a sheet rising from the foot of the window over a dim
// backdrop (72 % of the window's height). The search field takes the focus; rows whose label or value
// contains the query are listed in their order; the selected value carries a check mark. Choosing a row
// reports `chosen` and closes the sheet; a click on the backdrop or Escape reports `dismissed`. The sheet
// deletes itself when it closes.
class PickerSheet : public QWidget {
    Q_OBJECT
public:
    // Opens the sheet over the window of `context`.
    static PickerSheet* open(QWidget* context, const QString& title, std::vector<PickerOption> options,
                             const QString& selected);

    // The values of the rows listed now.
    QStringList listedValues() const;

Q_SIGNALS:
    void chosen(const QString& value);
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    PickerSheet(QWidget* window, const QString& title, std::vector<PickerOption> options, const QString& selected);
    void placeSheet();
    void refill();
    void finish(const QString* value);

    std::vector<PickerOption> options_;
    QString selected_;
    QWidget* panel_ = nullptr;
    QLineEdit* search_ = nullptr;
    QAction* clear_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* noMatches_ = nullptr;
    bool finished_ = false;
};

#pragma once
#include "core/models/DiningTableModel.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

class QFrame;
class QPushButton;

// The printable stand of one table: the business name, the table number and the QR code of the table's
// ordering address, printed as an A6 page or saved as a PNG picture.
class QrStandDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardWidth = 260;
    static constexpr int codeSide = 160;
    static constexpr int codeMargin = 10;
    static constexpr int captureScale = 3;

    QrStandDialog(const DiningTableModel& table, const QString& businessName, QWidget* parent = nullptr);

    static QCoro::Task<void> open(QWidget* context, DiningTableModel table, QString businessName);

    // The card as shown, at three device pixels per pixel; null when the card is not on screen.
    QImage captureCard() const;
    QPushButton* printButton() const { return print_; }
    QPushButton* saveButton() const { return save_; }
    bool isBusy() const { return busy_; }

    QCoro::Task<void> print();
    QCoro::Task<void> saveImage();

private:
    void setBusy(bool busy);

    DiningTableModel table_;
    QFrame* card_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* save_ = nullptr;
    bool busy_ = false;
};

#pragma once
#include <QFrame>
#include <QString>

class QGridLayout;
class QLabel;

// The figures of the open shift: a badge with the terminal and "— Open", then the opening float, the sales
// of the shift, the cash put in and taken out, and the cash expected in the drawer. Takes its texts already
// formatted.
class CashRegisterStatusCard : public QFrame {
    Q_OBJECT
public:
    struct Texts {
        QString terminal;
        QString openingFloat;
        QString sales;
        QString cashIn;
        QString cashOut;
        QString expectedCash;
    };

    explicit CashRegisterStatusCard(const Texts& texts, QWidget* parent = nullptr);

    void setTexts(const Texts& texts);
    const Texts& texts() const { return texts_; }

private:
    QLabel* addLine(QGridLayout* grid, int row, const QString& label, const char* objectName, bool emphasis);

    Texts texts_;
    QLabel* badge_ = nullptr;
    QLabel* openingFloat_ = nullptr;
    QLabel* sales_ = nullptr;
    QLabel* cashIn_ = nullptr;
    QLabel* cashOut_ = nullptr;
    QLabel* expectedCash_ = nullptr;
};

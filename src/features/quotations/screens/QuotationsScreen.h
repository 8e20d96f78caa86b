#pragma once
#include "core/models/QuotationModel.h"
#include "core/utils/CurrencyFormatter.h"

#include <QCoroTask>
#include <QWidget>

class ColumnTable;
class FilterChipRow;
class QuotationsProvider;
class SearchLineEdit;
class TableStates;

// The store's quotations: a search over number and customer, status chips, a table on desktop-wide windows
// and two-line rows below; a row opens the quotation's detail and the add button the quotation form. The
// screen owns the provider the detail and the form share.
class QuotationsScreen : public QWidget {
    Q_OBJECT
public:
    static const QString fallbackError;

    explicit QuotationsScreen(QWidget* parent = nullptr);
    ~QuotationsScreen() override;

    QuotationsProvider* provider() const { return provider_; }
    ColumnTable* table() const { return table_; }
    // A status with its first letter in upper case.
    static QString statusLabel(const QString& status);
    static QColor statusColour(const QString& status);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void openQuote(int row);

    QuotationsProvider* provider_ = nullptr;
    CurrencyFormatter money_;
    SearchLineEdit* search_ = nullptr;
    FilterChipRow* chips_ = nullptr;
    TableStates* states_ = nullptr;
    ColumnTable* table_ = nullptr;
    bool wide_ = false;
    bool started_ = false;
};

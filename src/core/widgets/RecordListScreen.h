#pragma once
#include <QColor>
#include <QCoroTask>
#include <QWidget>

#include <optional>
#include <vector>

class ListStates;
class PageTitleBar;
class QScrollArea;
class QVBoxLayout;

// The list screen of small record lists (categories, brands, units, suppliers, tax rules): one card per
// record in the repository's order (a leading mark, its lines, a trailing delete button or menu), a spinner
// while reading, the error view with a retry, or the empty text; the add button opens the form for a new
// record, a tap on a card the form for that record, and the list reads again after a form closed with true
// or a record was deleted (after a confirmation).
class RecordListScreen : public QWidget {
    Q_OBJECT
public:
    static const QString deleteMessage;

    // What one card shows.
    struct Row {
        QString id;
        QString name;
        QString subtitle;               // empty: no second line
        std::optional<QColor> dot;      // a filled circle before the name (categories)
        bool hasDot = false;
        // A round badge before the name (a tax rate): its text and colours.
        std::optional<QString> badge;
        QColor badgeFill;
        QColor badgeInk;
    };

    // Reads the list again.
    void reload();
    // Opens the form for row `index` (none: a new record) and reads again when it saved.
    QCoro::Task<void> edit(std::optional<int> index);
    QCoro::Task<void> deleteRow(Row row);
    const std::vector<Row>& rows() const { return rows_; }

Q_SIGNALS:
    // A read ended (with rows, empty, or an error).
    void settled();

protected:
    // `otherFailureText`: shown when a read fails with anything but a server failure.
    RecordListScreen(const QString& title, const QString& emptyText, const QString& objectName,
                     QWidget* parent = nullptr, const QString& otherFailureText = QStringLiteral("Something went wrong."));

    PageTitleBar* titleBar() const { return titleBar_; }
    // The widget at the end of row `index`'s card; by default the delete button.
    virtual QWidget* trailingFor(int index);

    // The records, read through the repository and kept by the screen, as cards.
    virtual QCoro::Task<std::vector<Row>> readRows() = 0;
    // Opens the form for the record of row `index` (none: a new record); true when it saved.
    virtual QCoro::Task<bool> openForm(std::optional<int> index) = 0;
    virtual QCoro::Task<void> removeRecord(QString id) = 0;

private:
    QCoro::Task<void> load();
    QWidget* deleteButtonFor(const Row& row);
    void showRows();

    ListStates* states_ = nullptr;
    QScrollArea* list_ = nullptr;
    std::vector<Row> rows_;
    quint64 generation_ = 0;
    PageTitleBar* titleBar_ = nullptr;
    QString otherFailureText_;
};

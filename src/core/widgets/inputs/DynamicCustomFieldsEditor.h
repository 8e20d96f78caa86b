#pragma once
// A free list of name and value rows ("custom fields" such as a tax number or an emergency contact).
// After every edit, addition or removal it hands its owner the rows that have a name, trimmed, in row
// order. It reads the starting list once; the owner keeps what it is told.

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One pair: exactly the keys "name" and "value".
using CustomFieldPair = QMap<QString, QString>;
using CustomFieldPairs = QList<CustomFieldPair>;

class DynamicCustomFieldsEditor : public QWidget {
    Q_OBJECT
public:
    using ChangedCallback = std::function<void(const CustomFieldPairs&)>;

    // Texts and inputs. The default is the server forms' editor: "+ Add Field" and dense dark slate inputs
    // in either theme. A record form of the client's own gives its texts and inputs that follow the theme.
    struct Look {
        QString title = QStringLiteral("Custom Fields");
        bool boldTitle = false;
        QString addText = QStringLiteral("+ Add Field");
        QString emptyText = QStringLiteral("No custom fields added yet (e.g. GSTIN, Blood Group, Emergency Contact).");
        QString nameHint = QStringLiteral("Field Name");
        bool themedInputs = false;
    };

    DynamicCustomFieldsEditor(const CustomFieldPairs& fields, ChangedCallback onChanged, QWidget* parent = nullptr);
    DynamicCustomFieldsEditor(const CustomFieldPairs& fields, ChangedCallback onChanged, Look look,
                              QWidget* parent = nullptr);

    int rowCount() const { return int(rows_.size()); }
    QLineEdit* nameInput(int row) const { return rows_.at(std::size_t(row)).name; }
    QLineEdit* valueInput(int row) const { return rows_.at(std::size_t(row)).value; }
    QToolButton* removeButton(int row) const { return rows_.at(std::size_t(row)).remove; }
    QPushButton* addButton() const { return addButton_; }
    QLabel* emptyLabel() const { return emptyLabel_; }

    // The rows as they would be reported now.
    CustomFieldPairs namedPairs() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Row {
        QWidget* line = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* value = nullptr;
        QToolButton* remove = nullptr;
    };

    void appendRow(const QString& name, const QString& value);
    void addField();
    void removeField(QWidget* line);
    void notifyParent();
    void refreshEmptyState();
    QColor grey() const;
    void applyGrey();

    ChangedCallback onChanged_;
    Look look_;
    std::vector<Row> rows_;
    QLabel* title_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QLabel* emptyLabel_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
};

#pragma once
// The option list of the searchable select: a title with a close button, a filter field (focused when the
// list opens) and the options whose label or value holds the filter text, ignoring case. The options are
// filtered in memory at every keystroke; nothing is sent to the server. Tapping a row closes the dialog or
// sheet around it (AdaptiveSheetHost) with that option's value; the close button closes it with none.
//
// Children: the filter "sduiOptionFilter", the list "sduiOptionList", "sduiOptionEmpty" ("No matches"),
// the close button "sduiOptionClose".

#include "core/sdui/SduiInputRules.h"

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

class SduiSearchableOptionSheet : public QWidget {
    Q_OBJECT
public:
    SduiSearchableOptionSheet(const QString& title, std::vector<SduiInputRules::Option> options,
                              const std::optional<QString>& selected, const QString& hint, QWidget* parent = nullptr);

    // The options whose label or value, in lower case, contains `query` trimmed and lower-cased; all of
    // them for an empty query.
    static std::vector<SduiInputRules::Option> filter(const std::vector<SduiInputRules::Option>& options,
                                                      const QString& query);

    void onQuery(const QString& text);
    const std::vector<SduiInputRules::Option>& filtered() const { return filtered_; }
    QLineEdit* filterField() const { return filter_; }
    QListWidget* list() const { return list_; }

private:
    std::vector<SduiInputRules::Option> options_;
    std::optional<QString> selected_;
    std::vector<SduiInputRules::Option> filtered_;
    QLineEdit* filter_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* empty_ = nullptr;
};

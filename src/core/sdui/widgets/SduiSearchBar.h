#pragma once
// The "search_bar" component: a search field that keeps its text in the page's form values (as typed at
// every change) and searches 350 ms after the last keystroke, at once on Enter, or at once when cleared. A
// search writes the trimmed text and dispatches the component's own "action" unchanged when it has one,
// else a reload of its list path with "search=" and the text encoded as a URI component ("red%20shoes").
// Enter and the clear button cancel a pending search, so one search leaves per pause.
//
// The field is "sduiField_<name>", the clear button "sduiSearchClear". The pause runs on a Ticker, so tests
// advance it by hand.

#include "core/json/Json.h"

#include <QWidget>

#include <memory>

class QLineEdit;
class QToolButton;
class Ticker;

class SduiSearchBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int debounceMs = 350;

    SduiSearchBar(QWidget* parent, const json::Object& description);
    ~SduiSearchBar() override;

    static QWidget* build(QWidget* context, const json::Object& description);

    // The form-value name: "name", default "search".
    QString name() const;
    QLineEdit* field() const { return field_; }
    QToolButton* clearButton() const { return clear_; }
    bool isSearchPending() const;

    // Writes the trimmed text and runs the search now.
    void dispatchSearch();
    // Empties the field and searches at once.
    void clear();
    // The action a search dispatches for `text` (trimmed): the component's "action" when it is an object,
    // else a reload of the search path; none when it has neither an action nor a list path.
    static std::optional<json::Object> searchAction(const json::Object& description, const QString& text);

private:
    void settle();
    void edited(const QString& text);

    json::Object description_;
    QLineEdit* field_ = nullptr;
    QToolButton* clear_ = nullptr;
    std::unique_ptr<Ticker> debounce_;
};

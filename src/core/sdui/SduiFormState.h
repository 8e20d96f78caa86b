#pragma once
// The one form that wraps the body of a server-described page. Inputs register their checks with the
// nearest form above them; validating the form runs every check (each input shows its own message) and
// answers whether all passed. The page makes one as a direct child of the widget that holds its body, so
// the form exists exactly while the body is on screen.

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class SduiFormState : public QObject {
    Q_OBJECT
public:
    using Check = std::function<bool()>;

    explicit SduiFormState(QObject* parent);

    // The nearest form above `node`, or null.
    static SduiFormState* of(const QObject* node);

    // Adds a check that lives as long as `owner`.
    void addCheck(QObject* owner, Check check);
    // Runs every live check, in the order they were added; true when none failed.
    bool validate();

private:
    struct Entry {
        QPointer<QObject> owner;
        Check check;
    };
    std::vector<Entry> checks_;
};

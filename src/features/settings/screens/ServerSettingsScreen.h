#pragma once
#include <QCoroTask>
#include <QWidget>

class AppPreferences;
class QLabel;
class QLineEdit;
class QPushButton;

// The address of the platform server this client talks to: the saved one in an editable field, the build's
// default one button away. A saved address closes the page with true.
class ServerSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ServerSettingsScreen(AppPreferences& preferences, QWidget* parent = nullptr);

    // The field holds an absolute http or https address with a host.
    static bool isFullAddress(const QString& text);

    void save();

Q_SIGNALS:
    void addressLoaded();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> store(QString address);

    AppPreferences& preferences_;
    QLineEdit* field_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};

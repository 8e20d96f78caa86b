#pragma once
#include <QCoroTask>
#include <QWidget>

class AppPreferences;
class FormTextField;
class LoadingIndicator;
class ProgressButton;
class QLabel;
class QPushButton;
class QStackedWidget;

// What both server address pages show and how they save: the title "Server address", a spinner until the
// first value is in the field, then the form with its check, Save and "Reset to default". The pages differ
// in where the first value comes from (loadInitial) and in how they leave after a save (leave).
class ServerAddressPage : public QWidget {
    Q_OBJECT
public:
    ~ServerAddressPage() override;

    // The Save button: checks the form and saves a good address.
    void save();

    bool isLoading() const;
    bool isSaving() const { return saving_; }
    FormTextField* field() const { return field_; }

Q_SIGNALS:
    // The first value is in the field.
    void addressLoaded();

protected:
    ServerAddressPage(AppPreferences& preferences, QWidget* parent);

    // Called once from the event loop; puts the result into the field.
    virtual QCoro::Task<QString> loadInitial() = 0;
    virtual void leave() = 0;

    AppPreferences& preferences() const { return preferences_; }
    // Starts loadInitial; subclasses call it at the end of their constructor.
    void start();

private:
    QCoro::Task<void> runLoad();
    QCoro::Task<void> store(QString address);
    void setSaving(bool saving);
    void updateWarning();

    AppPreferences& preferences_;
    QStackedWidget* stack_ = nullptr;
    LoadingIndicator* spinner_ = nullptr;
    FormTextField* field_ = nullptr;
    QLabel* warning_ = nullptr;
    ProgressButton* saveButton_ = nullptr;
    QPushButton* resetButton_ = nullptr;
    bool saving_ = false;
};

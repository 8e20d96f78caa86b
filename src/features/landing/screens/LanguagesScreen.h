#pragma once
// The store's default language: the languages the platform offers, one card each. Choosing one records it
// on the server as the online store's default and switches the client's own display language to it (and
// with it the language of every request), so the server and the client agree.

#include "features/landing/LanguagesRepository.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class ApiClient;
class QStackedWidget;
class QVBoxLayout;

class LanguagesScreen : public QWidget {
    Q_OBJECT
public:
    // On the API client of the running root.
    explicit LanguagesScreen(QWidget* parent = nullptr);
    ~LanguagesScreen() override;

    void reload();
    // Records `code` as the default language, then switches the display language to it.
    void select(const QString& code);

    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    const std::optional<LanguagesRepository::Languages>& languages() const { return languages_; }

Q_SIGNALS:
    void loadSettled();
    void selectionSettled();

private:
    QCoro::Task<void> fetch();
    QCoro::Task<void> save(QString code);
    void render();

    std::unique_ptr<LanguagesRepository> repository_;
    int generation_ = 0;
    bool loading_ = true;
    bool failed_ = false;
    bool saving_ = false;
    std::optional<LanguagesRepository::Languages> languages_;
    QStackedWidget* stack_ = nullptr;
    QWidget* listPage_ = nullptr;
    QVBoxLayout* list_ = nullptr;
};

#pragma once
// A list that the server describes in one answer: a title, an optional search field, a row of metric cards,
// full-width action buttons and one card per record (with its recent top-ups). A tap on a card opens the
// record in the item detail sheet, or runs the record's own action; the buttons open server-described
// form sheets or the attendance PIN dialog, or show a short notice. An answer that describes a form is
// shown as that form under the title bar.
//
// The records are rows of one list view (SduiGenericListModel painted by SduiRecordCardDelegate): a list
// of ten thousand records costs what the window shows. The metrics and buttons sit in the list's first row
// so that they scroll with the cards. The screen is drawn in the theme in effect, and follows a change of it.

#include "core/json/Json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ApiClient;
class ErrorView;
class LoadingIndicator;
class PageTitleBar;
class QLineEdit;
class QListView;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class SduiDynamicFormSheet;
class SduiGenericListController;
class SduiGenericListModel;
class SduiRecordCardDelegate;

class SduiGenericListScreen : public QWidget {
    Q_OBJECT
public:
    // `api`: the client of every request; the application's when null.
    SduiGenericListScreen(QString route, std::optional<QString> title, ApiClient* api = nullptr,
                          QWidget* parent = nullptr);
    ~SduiGenericListScreen() override;

    const QString& route() const;
    const std::optional<QString>& givenTitle() const { return title_; }
    SduiGenericListController& controller() const { return *controller_; }
    SduiGenericListModel& model() const { return *model_; }
    QListView* listView() const { return list_; }

    // Runs a record's tap, or an action of the list (the buttons, the empty view's button).
    QCoro::Task<void> handleItemTap(json::Object item);
    QCoro::Task<void> handleAction(json::Object action);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    void render();
    void rebuildHeader();
    void rebuildEmptyView();
    QWidget* buildMetricsRow();
    QWidget* buildActionButton(const json::Object& action);
    int widgetRowHeight(int row) const;

    std::optional<QString> title_;
    SduiGenericListController* controller_ = nullptr;
    SduiGenericListModel* model_ = nullptr;
    SduiRecordCardDelegate* delegate_ = nullptr;
    bool started_ = false;
    bool restyling_ = false;
    int shownGeneration_ = -1;
    int formGeneration_ = -1;

    PageTitleBar* titleBar_ = nullptr;
    QWidget* searchRow_ = nullptr;
    QLineEdit* search_ = nullptr;
    QToolButton* clear_ = nullptr;
    QStackedWidget* body_ = nullptr;
    LoadingIndicator* spinner_ = nullptr;
    ErrorView* error_ = nullptr;
    QListView* list_ = nullptr;
    QWidget* formPage_ = nullptr;
    QVBoxLayout* formLayout_ = nullptr;
    QPointer<SduiDynamicFormSheet> form_;
    QPointer<QWidget> header_;
    QPointer<QWidget> emptyView_;
};

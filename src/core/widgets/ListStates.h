#pragma once
#include <QStackedWidget>

#include <functional>

class ErrorView;
class QLabel;

// The body of a list screen: a spinner while loading, the error view with its retry, the empty text, or the
// screen's own content (its list, table or cards). The owner says which one shows.
class ListStates : public QStackedWidget {
    Q_OBJECT
public:
    // With a `prefix`, the error view is named `prefix` + "Error" and the empty text `prefix` + "Empty"; without
    // one they keep the names of their own kind. Retry and pull-to-refresh run `reload`.
    ListStates(const QString& prefix, const QString& emptyText, std::function<void()> reload, QWidget* parent = nullptr);

    // The page that shows the rows, taken over by the states.
    void setContent(QWidget* content);

    QWidget* loadingView() const { return loading_; }
    ErrorView* errorView() const { return error_; }
    QLabel* emptyLabel() const { return empty_; }
    QWidget* content() const { return content_; }

    void showLoading();
    void showError(const QString& message);
    void showEmpty();
    void showContent();
    // The content when there are rows to show, the empty text otherwise.
    void showRows(bool any);

protected:
    const std::function<void()>& reloadAction() const { return reload_; }

private:
    std::function<void()> reload_;
    QWidget* loading_ = nullptr;
    ErrorView* error_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* content_ = nullptr;
};

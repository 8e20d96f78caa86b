#pragma once
// The sale screen of the salon and repair modules, drawn entirely from the server's page schema: title,
// notice banner, search with its barcode scan, category chips, the catalog grid and the cart bar. The screen
// keeps its own small cart; the server's "add_to_cart" actions fill it before any dispatcher sees them, and
// the cart bar hands the cart to the server's checkout sheet, which prices and records the sale and asks for
// a reload that starts the screen afresh.

#include "core/json/Json.h"
#include "core/sdui/widgets/SduiActionDispatcher.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class BarcodeScanner;
class QAction;
class ErrorView;
class LoadingIndicator;
class PageTitleBar;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;
class SduiFormKey;
class UniversalCatalogCard;
class UniversalCatalogModel;
class UniversalPosProvider;

class UniversalPosScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int toastMs = 3000;
    static const QString loadFailedMessage;
    // Where scans come from (tests); none uses the machine's camera.
    static std::function<BarcodeScanner*()> scannerFactory;

    explicit UniversalPosScreen(QString route, QWidget* parent = nullptr);
    ~UniversalPosScreen() override;

    UniversalPosProvider& provider() const { return *provider_; }
    const QString& imageBaseUrl() const { return imageBase_; }
    PageTitleBar* titleBar() const { return title_; }
    ErrorView* errorView() const { return error_; }
    QFrame* banner() const { return banner_; }
    QLineEdit* searchField() const { return search_; }
    QToolButton* scanButton() const { return scan_; }
    QToolButton* clearButton() const { return clear_; }
    QScrollArea* categoryChips() const { return chipsScroll_; }
    QListView* catalogView() const { return view_; }
    UniversalCatalogModel* catalogModel() const { return model_; }
    QLabel* emptyLabel() const { return empty_; }
    QPushButton* cartBar() const { return cartBar_; }

    QCoro::Task<void> fetchScreen();
    // Runs one action map through a new dispatcher; completes when it has run.
    QCoro::Task<void> dispatchAction(json::Object action);
    void openCheckout();
    void scanBarcode();
    void showToast(const QString& message, bool isError = false);
    SduiActionDispatcher makeDispatcher();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QCoro::Task<bool> beforeDispatch(QPointer<UniversalPosScreen> self, json::Object action);
    QCoro::Task<void> runScan();
    QCoro::Task<void> askServerAddress();
    void refresh();
    void refreshBanner();
    void refreshChips();
    void refreshCatalog();
    void fitGrid();
    void applyTheme();

    UniversalPosProvider* provider_ = nullptr;
    std::shared_ptr<SduiFormKey> formKey_;
    QString imageBase_;

    PageTitleBar* title_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    LoadingIndicator* loading_ = nullptr;
    ErrorView* error_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* bannerSlot_ = nullptr;
    QFrame* banner_ = nullptr;
    QLineEdit* search_ = nullptr;
    QAction* searchIcon_ = nullptr;
    QToolButton* scan_ = nullptr;
    QToolButton* clear_ = nullptr;
    QScrollArea* chipsScroll_ = nullptr;
    QHBoxLayout* chipsRow_ = nullptr;
    QStackedLayout* catalogStack_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* viewHost_ = nullptr;
    QListView* view_ = nullptr;
    UniversalCatalogModel* model_ = nullptr;
    UniversalCatalogCard* card_ = nullptr;
    QWidget* cartBarHost_ = nullptr;
    QPushButton* cartBar_ = nullptr;

    // What is on screen, so that a change of the cart does not rebuild the catalog or the chips.
    QString bannerState_;
    QString chipsState_;
    QString catalogState_;
    int columns_ = 0;
};

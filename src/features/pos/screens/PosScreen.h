#pragma once
// The counter sale: a register notice, the prescription or repair hand-off strip, the search field with its
// barcode scan, the category chips and the product catalog, with the cart beside it as a 400 px panel on
// screens 768 px wide or wider, and otherwise behind a bottom bar that opens it as a sheet. The screen owns
// one cart engine for as long as it is open; after a sale it reports the outcome and opens the invoice
// actions.

#include "features/pos/PosCheckoutResult.h"

#include <QCoroTask>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <memory>

class BarcodeScanner;
class CartSheet;
class CustomersRepository;
class ErrorView;
class LoadingIndicator;
class PageTitleBar;
class PosProvider;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QToolButton;
class SduiCatalogLayout;

class PosScreen : public QWidget {
    Q_OBJECT
public:
    // From this width the cart stands beside the catalog.
    static constexpr int sidePanelBreakpoint = 768;
    static constexpr int sidePanelWidth = 400;
    // Where scans come from (tests); none uses the machine's camera.
    static std::function<BarcodeScanner*()> scannerFactory;

    explicit PosScreen(QWidget* parent = nullptr);
    ~PosScreen() override;

    // Null when the shared objects the sale needs are missing (no one signed in).
    PosProvider* pos() const;
    bool isWideLayout() const { return wide_; }
    // Null until the turn after the screen first stands wide.
    CartSheet* sidePanel() const { return panelSheet_; }
    QPushButton* bottomBarButton() const { return bottomButton_; }
    QLineEdit* searchField() const { return search_; }
    QToolButton* scanButton() const { return scan_; }
    QToolButton* heldOrdersButton() const { return held_; }
    QFrame* registerNotice() const { return notice_; }
    QFrame* handoffStrip() const { return strip_; }
    QString handoffStripText() const;
    QWidget* categoryChips() const { return chipsScroll_; }
    SduiCatalogLayout* catalog() const { return catalog_; }
    ErrorView* catalogErrorView() const { return error_; }

    void openCart();
    void scanBarcode();
    void openRegisterPrompt();
    QCoro::Task<void> handleCheckoutResult(PosCheckoutResult result);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Engine;
    void refresh();
    void refreshCatalog();
    void refreshChips();
    void updateLayoutMode();
    void buildSidePanel();
    QCoro::Task<void> runOpenCart();
    QCoro::Task<void> runScan();
    QCoro::Task<void> runRegisterPrompt();
    QCoro::Task<void> askServerAddress();
    void onCompleted(const PosCheckoutResult& result);

    std::unique_ptr<Engine> engine_;
    QString serverAddress_;
    bool wide_ = false;
    PageTitleBar* title_ = nullptr;
    QToolButton* held_ = nullptr;
    QFrame* notice_ = nullptr;
    QFrame* strip_ = nullptr;
    QLabel* stripIcon_ = nullptr;
    QLabel* stripText_ = nullptr;
    QLineEdit* search_ = nullptr;
    QToolButton* scan_ = nullptr;
    QToolButton* clearSearch_ = nullptr;
    QScrollArea* chipsScroll_ = nullptr;
    QHBoxLayout* chipsRow_ = nullptr;
    QString chipsState_;
    QStackedLayout* catalogStack_ = nullptr;
    LoadingIndicator* loading_ = nullptr;
    ErrorView* error_ = nullptr;
    SduiCatalogLayout* catalog_ = nullptr;
    QString catalogState_;
    QFrame* divider_ = nullptr;
    QWidget* panel_ = nullptr;
    CartSheet* panelSheet_ = nullptr;
    bool panelPending_ = false;
    QWidget* bottomBar_ = nullptr;
    QPushButton* bottomButton_ = nullptr;
};

#pragma once
#include "core/widgets/AdaptiveSheetHost.h"
#include "features/storefront/StorefrontOrderOutcome.h"
#include "features/storefront/screens/StorefrontVerificationDialog.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FilterChipRow;
class QLabel;
class QListView;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SearchLineEdit;
class ErrorView;
class StorefrontProductDelegate;
class StorefrontProductListModel;
class StorefrontProvider;
struct ProductModel;

// The tenant's shop as its customers see it, inside the client: the store's header, a search with category
// chips, the product grid, the cart drawer with checkout, product details with reviews, and the shop
// customer's sign-in and account. Opened by route name or registry key, without arguments.
class StorefrontScreen : public QWidget {
    Q_OBJECT
public:
    explicit StorefrontScreen(QWidget* parent = nullptr);
    ~StorefrontScreen() override;

    // The route names "store", "storefront", "shop" and every name beginning "c/".
    static void defineRoute();

    StorefrontProvider* provider() const { return provider_; }

    void showCartDrawer();
    void showProductDetail(const ProductModel& product);
    void showAccountPortal();
    void showFaqs(const QString& topic);
    void showOrderAccepted(const StorefrontOrderOutcome& outcome);

    // Opens `content` over the screen as the window's width suits (a dialog or a bottom sheet); the host
    // lives with the screen and goes when the frame closes. `keepOnOutsidePress`: only an explicit answer
    // closes it.
    AdaptiveSheetHost* openSheet(const std::function<QWidget*(QWidget*)>& build, int maxWidth,
                                 std::optional<int> maxHeight = std::nullopt, bool keepOnOutsidePress = false);
    // What follows an order's answer, wherever the order was sent from (`from` shows the messages): a
    // message for a refusal, the verification dialog for a held order, and for an accepted one the drawer
    // and the dialog closed and the accepted-order dialog opened.
    void handleOrderOutcome(const StorefrontOrderOutcome& outcome, QWidget* from);
    AdaptiveSheetHost* cartHost() const { return cartHost_; }
    StorefrontVerificationDialog* verificationDialog() const { return verification_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPage();
    QWidget* buildTopBar();
    QWidget* buildHeader();
    QWidget* buildBanner();
    QWidget* buildServices();
    void refresh();
    void restyle();
    void rebuildChips();
    void layoutGrid();
    void onTileAction(const QModelIndex& index, int action);

    StorefrontProvider* provider_ = nullptr;
    QString serverAddress_;
    QStackedWidget* stack_ = nullptr;
    ErrorView* error_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* page_ = nullptr;
    QLabel* phone_ = nullptr;
    QLabel* city_ = nullptr;
    QPushButton* themeSwitch_ = nullptr;
    QLabel* avatar_ = nullptr;
    QLabel* storeName_ = nullptr;
    QPushButton* account_ = nullptr;
    QPushButton* cart_ = nullptr;
    SearchLineEdit* search_ = nullptr;
    QVBoxLayout* chipsHolder_ = nullptr;
    FilterChipRow* chips_ = nullptr;
    QStringList shownCategories_;
    QListView* grid_ = nullptr;
    StorefrontProductListModel* model_ = nullptr;
    StorefrontProductDelegate* delegate_ = nullptr;
    QLabel* empty_ = nullptr;
    QPointer<AdaptiveSheetHost> cartHost_;
    QPointer<AdaptiveSheetHost> verificationHost_;
    QPointer<StorefrontVerificationDialog> verification_;
};

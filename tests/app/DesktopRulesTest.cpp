// The desktop rules every dialog, sheet and form of the client keeps, walked over each kind the client has:
// Enter never cancels, what is typed goes into the first field, Enter in a field with an action of its own
// runs that action, the wheel never changes a value it passes over, "&" shows as "&", dialogs fit their
// content and the window, no frame paints black, and a chosen option looks chosen. The rules for pages
// (every pushed page can be left, with any key from anywhere; a field keeps the keyboard while its page
// reloads) and for the demo tenant's menu follow.

#include "support/AdminScreenFixture.h"
#include "support/CounterSaleProviders.h"
#include "support/Screenshots.h"

#include "core/config/BootstrapCache.h"
#include "core/config/NavDockProvider.h"
#include "core/documents/InvoiceActionsData.h"
#include "core/models/DiningTableModel.h"
#include "core/models/PaymentMethodModel.h"
#include "core/models/TaxRuleModel.h"
#include "core/models/VendorBillModel.h"
#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "core/sdui/widgets/SduiColorDialog.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/sdui/widgets/SduiDateTimeDialog.h"
#include "core/sdui/widgets/SduiDynamicFormSheet.h"
#include "core/sdui/widgets/SduiItemDetailSheet.h"
#include "core/sdui/widgets/SduiOfflineBanner.h"
#include "core/sdui/widgets/SduiSearchableOptionSheet.h"
#include "core/services/sync/widgets/DesktopStatusBar.h"
#include "core/services/sync/widgets/SyncStatusSheet.h"
#include "core/stores/StoreProvider.h"
#include "core/utils/Detached.h"
#include "core/widgets/AdaptiveDialog.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/BottomSheet.h"
#include "core/widgets/ComingSoonScreen.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/DesktopInputRules.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/HelpSupportSheet.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/RecipientEditDialog.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "core/widgets/showPosDateRangePicker.h"
#include "features/cash_register/CashRegisterProvider.h"
#include "features/cash_register/CashRegisterRepository.h"
#include "features/cash_register/screens/CashMovementSheet.h"
#include "features/cash_register/screens/CashRegisterScreen.h"
#include "features/cash_register/screens/CloseRegisterSheet.h"
#include "features/cash_register/screens/OpenRegisterSheet.h"
#include "features/catalog_admin/BrandsRepository.h"
#include "features/catalog_admin/CategoriesRepository.h"
#include "features/catalog_admin/SuppliersRepository.h"
#include "features/catalog_admin/UnitsRepository.h"
#include "features/catalog_admin/screens/BrandFormDialog.h"
#include "features/catalog_admin/screens/CategoryFormSheet.h"
#include "features/catalog_admin/screens/SupplierFormSheet.h"
#include "features/catalog_admin/screens/UnitFormDialog.h"
#include "features/chat/widgets/ChatAttachmentChoiceSheet.h"
#include "features/chat/widgets/ChatPdfSheet.h"
#include "features/chat/widgets/ChatReactionPicker.h"
#include "features/consignments/ConsignmentsRepository.h"
#include "features/consignments/screens/ConsignmentFormSheet.h"
#include "features/consignments/screens/FinalizeConsignmentSheet.h"
#include "features/customers/CustomersProvider.h"
#include "features/customers/screens/CustomerFormSheet.h"
#include "features/customers/screens/RecordPaymentSheet.h"
#include "features/home/screens/DashboardScreen.h"
#include "features/home/widgets/DockChip.h"
#include "features/home/widgets/FloatingBottomBar.h"
#include "features/home/widgets/NavMoveSectionDialog.h"
#include "features/inventory/InventoryProvider.h"
#include "features/inventory/screens/AdjustStockSheet.h"
#include "features/inventory/screens/ProductFormSheet.h"
#include "features/inventory/screens/ProductPickerSheet.h"
#include "features/landing/widgets/LegalInfoModal.h"
#include "features/payables/PayablesProvider.h"
#include "features/payables/screens/BillFormSheet.h"
#include "features/payables/screens/RecordBillPaymentSheet.h"
#include "features/pos/LoyaltyRepository.h"
#include "features/pos/PosProvider.h"
#include "features/pos/screens/CartSheet.h"
#include "features/pos/screens/CustomerPickerSheet.h"
#include "features/pos/screens/HeldCartsSheet.h"
#include "features/pos/screens/showInvoiceActionsSheet.h"
#include "features/pos/widgets/AmountPaidDialog.h"
#include "features/pos/widgets/DiscountDialog.h"
#include "features/pos/widgets/DueDatePicker.h"
#include "features/pos/widgets/LoyaltyOtpDialog.h"
#include "features/pos/widgets/OrderNotesDialog.h"
#include "features/pos/widgets/PointsRedeemDialog.h"
#include "features/pos/widgets/QuickAddCustomerForm.h"
#include "features/pos/widgets/SplitPaymentEditor.h"
#include "features/quotations/screens/QuotationFormSheet.h"
#include "features/receivables/screens/ReminderDialog.h"
#include "features/repair/widgets/showTicketShareSheet.h"
#include "features/restaurant/RestaurantRepository.h"
#include "features/restaurant/screens/ItemCustomizationSheet.h"
#include "features/restaurant/screens/QrStandDialog.h"
#include "features/restaurant/screens/SettleBillSheet.h"
#include "features/sales_targets/SalesTargetsRepository.h"
#include "features/sales_targets/screens/EditTargetsSheet.h"
#include "features/service_orders/ServiceOrdersRepository.h"
#include "features/service_orders/screens/ServiceOrderFormSheet.h"
#include "features/service_orders/screens/ServiceOrdersScreen.h"
#include "features/service_orders/widgets/ServiceOrderStatusMenu.h"
#include "features/settings/SettingsRepository.h"
#include "features/settings/screens/ServerAddressScreen.h"
#include "features/settings/widgets/PaymentMethodForm.h"
#include "features/staff/StaffRepository.h"
#include "features/staff/StaffUserModel.h"
#include "features/staff/screens/ChangeRoleDialog.h"
#include "features/staff/screens/CommissionDialog.h"
#include "features/staff/screens/InviteUserSheet.h"
#include "features/storefront/CatalogRepository.h"
#include "features/storefront/StorefrontOrderOutcome.h"
#include "features/storefront/StorefrontProvider.h"
#include "features/storefront/screens/PublishCatalogSheet.h"
#include "features/storefront/screens/ReviewSettingsSheet.h"
#include "features/storefront/screens/StorefrontReviewDialog.h"
#include "features/storefront/screens/StorefrontScreen.h"
#include "features/stores/screens/StoreEditorDialog.h"
#include "features/stores/screens/StoreSwitcherSheet.h"
#include "features/taxes/screens/TaxFormSheet.h"
#include "features/hrm/widgets/showPosClockInDialog.h"
#include "l10n/AppLocalizations.h"
#include "test-server/ServerReply.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <functional>
#include <set>

namespace {

// One kind of dialog, sheet or form: how it is opened over the page of the window.
struct Kind {
    const char* name;
    std::function<void()> open;
    bool tall = false; // a list to pick from or to fill in: it takes the dialog's whole height
};

QString plainName(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// A button that declines: it closes the dialog without doing what it was opened for.
bool declines(const QAbstractButton* button)
{
    static const QRegularExpression words(QStringLiteral("^(cancel|close|back|no|discard|dismiss|not now|skip)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString text = button->text().remove(u'&').trimmed();
    const QString name = button->objectName().toLower();
    return words.match(text).hasMatch() || name.endsWith(QLatin1String("cancel")) || name.endsWith(QLatin1String("close"));
}

// A text with a single "&" that a button, tab or menu would take as a shortcut marker.
bool hidesAmpersand(QString text)
{
    text.replace(QStringLiteral("&&"), QString());
    return text.contains(u'&');
}

// The mean colour of a widget's picture.
QColor meanColour(QWidget* widget)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// A field a user types into, shown and enabled (a line inside a spin box or combo box is part of the box).
bool typable(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && !w->focusProxy() && DesktopInputRules::takesTyping(w);
}

// The first field of `frame` in the order Tab walks.
QWidget* firstTypable(QWidget* frame)
{
    for (QWidget* w = frame->nextInFocusChain(); w && w != frame; w = w->nextInFocusChain()) {
        if (w->window() == frame && (w->focusPolicy() & Qt::TabFocus) && typable(w))
            return w;
    }
    return nullptr;
}

// Keys as the keyboard sends them: to the window, which hands them to whatever has its focus.
void typeInto(QWidget* window, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(window->windowHandle(), char(c.toLatin1()));
}

void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

// The button of an action of the field's own in the row it sits in ("Apply" beside a code), if any.
QAbstractButton* actionBeside(QWidget* field)
{
    static const QRegularExpression words(QStringLiteral("^(apply|search|verify|validate|redeem|check|find|go|send|look up)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    QWidget* parent = field->parentWidget();
    if (!parent || !parent->layout())
        return nullptr;
    std::function<QLayout*(QLayout*)> holding = [&](QLayout* layout) -> QLayout* {
        if (layout->indexOf(field) >= 0)
            return layout;
        for (int i = 0; i < layout->count(); ++i) {
            if (QLayout* inner = layout->itemAt(i)->layout(); inner) {
                if (QLayout* found = holding(inner))
                    return found;
            }
        }
        return nullptr;
    };
    auto* row = qobject_cast<QHBoxLayout*>(holding(parent->layout()));
    for (int i = 0; row && i < row->count(); ++i) {
        auto* button = qobject_cast<QAbstractButton*>(row->itemAt(i)->widget());
        if (button && button->isVisible() && words.match(button->text().remove(u'&').trimmed()).hasMatch())
            return button;
    }
    return nullptr;
}

int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The share of a widget's picture that is black (or see-through, which a desktop without a compositor
// shows black).
double blackShare(QWidget* widget)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) < 200 || (qRed(p) < 24 && qGreen(p) < 24 && qBlue(p) < 24))
                ++dark;
        }
    }
    return image.isNull() ? 1.0 : double(dark) / double(image.width() * image.height());
}

// The contrast ratio of two colours, as the accessibility guidelines define it (1 to 21).
double contrastOf(const QColor& a, const QColor& b)
{
    return AppTheme::contrastRatio(a, b);
}

// The strongest contrast a pixel of `area` has with `background`: that of its text or icon.
double strongestContrast(const QImage& picture, const QRect& area, const QColor& background)
{
    double strongest = 1.0;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, contrastOf(picture.pixelColor(x, y), background));
    }
    return strongest;
}

// Whether the glyph in `area` points to the left: the head of an arrow holds more ink than its shaft, so
// more of the ink lies on the side it points to.
bool pointsLeft(const QImage& picture, const QRect& area, const QColor& background)
{
    const QRect inside = area & picture.rect();
    double sum = 0;
    int count = 0, left = inside.right(), right = inside.left();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (contrastOf(picture.pixelColor(x, y), background) < 2.0)
                continue;
            sum += x;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return count > 0 && sum / count < (left + right) / 2.0;
}

// The colour most of a button's picture has, and the one farthest from it (its caption).
struct ButtonLook {
    QColor fill;
    QColor ink;
};

ButtonLook lookOf(QWidget* button)
{
    const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    if (counts.empty())
        return {};
    const auto most = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    ButtonLook look{QColor(most->first), QColor(most->first)};
    for (const auto& [rgb, n] : counts) {
        if (distance(QColor(rgb), look.fill) > distance(look.ink, look.fill))
            look.ink = QColor(rgb);
    }
    return look;
}

// The widgets under `root` that sit on `fill` (most of their picture is that colour) and show a text or an
// icon that does not stand out from it. `shot` is the picture of `root`'s window.
QStringList unreadableOn(const QColor& fill, QWidget* root, const QImage& shot)
{
    QStringList found;
    QWidget* window = root->window();
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(w);
        const auto* button = qobject_cast<QAbstractButton*>(w);
        // A picture of the colour itself (a swatch, perhaps outlined) shows nothing on it.
        const auto swatch = [&fill](const QPixmap& pixmap) {
            const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
            int opaque = 0, other = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb p = image.pixel(x, y);
                    opaque += qAlpha(p) > 0;
                    other += qAlpha(p) > 0 && distance(QColor(qRed(p), qGreen(p), qBlue(p)), fill) > 12;
                }
            }
            return other * 5 < opaque;
        };
        const bool shows = (label && (!label->text().isEmpty() || (!label->pixmap().isNull() && !swatch(label->pixmap()))))
                           || (button && (!button->text().isEmpty() || !button->icon().isNull()));
        // Shown whole, or nearly (not a strip at the edge of a scrolling area).
        const QRect seen = w->visibleRegion().boundingRect();
        if (!shows || !w->isVisible() || seen.height() * 5 < w->height() * 4)
            continue;
        const QRect area = QRect(w->mapTo(window, seen.topLeft()), seen.size()) & shot.rect();
        if (area.width() < 8 || area.height() < 8)
            continue;
        int filled = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                filled += distance(shot.pixelColor(x, y), fill) <= 12;
        }
        if (filled * 2 < area.width() * area.height())
            continue;
        if (strongestContrast(shot, area, fill) < 3.0)
            found << plainName(w) + QStringLiteral(" \"") + (label ? label->text() : button->text()) + u'"';
    }
    return found;
}

class DesktopRulesTest : public AdminScreenFixture {
protected:
    void addProviders(AppProviders::Given& given) override
    {
        navDock = std::make_unique<NavDockProvider>(*prefs);
        given.navDock = navDock.get();
        counterSale.provide(given, *api, *prefs, dir.filePath(QStringLiteral("offline")));
        run(counterSale.held->load());
    }

    void SetUp() override
    {
        AdminScreenFixture::SetUp();
        seedAmpersands();
        signInAsOwner();
        run(providers->bootstrap().refresh(QStringLiteral("en"), *api));
        registers = std::make_unique<CashRegisterRepository>(*api);
        pos = std::make_unique<PosProvider>(*registers, *counterSale.held, *counterSale.inventory,
                                            *counterSale.sales, *counterSale.engine, counterSale.connectivity);
        run(pos->loadCatalog());
        inventory = std::make_unique<InventoryProvider>(std::make_unique<InventoryRepository>(*api, *counterSale.db));
        customers = std::make_unique<CustomersProvider>(std::make_unique<CustomersRepository>(*api, *counterSale.db));
        payables = std::make_unique<PayablesProvider>(PayablesRepository(*api));
        cash = std::make_unique<CashRegisterProvider>(CashRegisterRepository(*api));
        categories = std::make_unique<CategoriesRepository>(*api, *counterSale.db);
        suppliers = std::make_unique<SuppliersRepository>(*api, *counterSale.db);
        brands = std::make_unique<BrandsRepository>(*api, *counterSale.db);
        units = std::make_unique<UnitsRepository>(*api, *counterSale.db);
        restaurant = std::make_unique<RestaurantRepository>(*api);
        page = show(new QWidget);
        page->setObjectName(QStringLiteral("rulesPage"));
    }

    void TearDown() override
    {
        closeAll();
        nav->resetTo(new QWidget);
        QTest::qWait(1);
        counterSale.waitIdle();
        pos.reset();
        AdminScreenFixture::TearDown();
        navDock.reset();
        counterSale.release();
    }

    // Names with "&" in them, so that every text that reaches a button from data shows whether it keeps it.
    void seedAmpersands()
    {
        demo->customers().front().as_object()["name"] = "Smith & Sons";
        demo->products().front().as_object()["name"] = "Fish & Chips";
        demo->taxRules().front().as_object()["name"] = "Sales & Use Tax";
    }

    ProductModel sampleProduct() const
    {
        ProductModel p;
        p.id = QStringLiteral("3");
        p.name = QStringLiteral("Croissant & Jam");
        p.salePrice = 1.9;
        return p;
    }

    CustomerModel sampleCustomer() const
    {
        CustomerModel c;
        c.id = QStringLiteral("1");
        c.name = QStringLiteral("Smith & Sons");
        c.phone = QStringLiteral("+15550101");
        c.walletBalance = 25.0;
        c.loyaltyPoints = 400;
        c.pointsBalance = 400;
        return c;
    }

    // Opens content in the adaptive dialog over the page.
    void sheet(const AdaptiveSheetBuilder& builder, std::optional<int> maxWidth = std::nullopt)
    {
        hosts.push_back(openAdaptiveSheet(page, builder, std::nullopt, std::nullopt, maxWidth));
    }

    // Every kind of dialog, sheet and form the client has.
    std::vector<Kind> kinds()
    {
        const CurrencyFormatter money(QStringLiteral("$"));
        std::vector<Kind> all;
        const auto add = [&all](const char* name, std::function<void()> open, bool tall = false) {
            all.push_back({name, std::move(open), tall});
        };
        add("confirm", [this] {
            startDetached([](QPointer<QWidget> context) -> QCoro::Task<void> {
                co_await ConfirmDialog::ask(context, QStringLiteral("Delete Fish & Chips?"),
                                            QStringLiteral("It is removed from the catalog."), QStringLiteral("Delete"));
            }(page), "rules.confirm");
        });
        add("discount", [this] { startDetached(DiscountDialog::open(page, *pos), "rules.discount"); });
        add("amountPaid", [this] { startDetached(AmountPaidDialog::open(page, *pos, QStringLiteral("$")), "rules.amount"); });
        add("orderNotes", [this] { startDetached(OrderNotesDialog::open(page, *pos), "rules.notes"); });
        add("pointsRedeem", [this] {
            pos->setCustomer(sampleCustomer());
            startDetached(PointsRedeemDialog::open(page, *pos, LoyaltyRepository(*api), QStringLiteral("$")), "rules.points");
        });
        add("splitPayment", [this] {
            startDetached(SplitPaymentEditor::open(page, *pos, QStringLiteral("$"), pos->paymentMethods()), "rules.split");
        }, true);
        add("dueDate", [this] {
            sheet([](QWidget* frame) {
                return new DueDatePicker(QDate(2025, 3, 10), QDate(2025, 3, 17), QDate(2026, 3, 10), std::nullopt, frame);
            });
        });
        add("customerPicker", [this] {
            startDetached([](QPointer<QWidget> context, CustomersRepository* repo) -> QCoro::Task<void> {
                co_await CustomerPickerSheet::pick(context, *repo);
            }(page, counterSale.customers.get()), "rules.customers");
        }, true);
        add("quickAddCustomer", [this] {
            sheet([this](QWidget* frame) { return new QuickAddCustomerForm(*counterSale.customers, {}, frame); });
        });
        add("productPicker", [this] {
            startDetached([](QPointer<QWidget> context, ApiClient* client, AppDatabase* db) -> QCoro::Task<void> {
                co_await ProductPickerSheet::pick(context, std::make_unique<InventoryRepository>(*client, *db));
            }(page, api.get(), counterSale.db.get()), "rules.products");
        }, true);
        add("loyaltyCode", [this] {
            sheet([this](QWidget* frame) {
                LoyaltyOtpRoute route;
                route.phoneTip = QStringLiteral("+1 555 ••• 0101");
                return new LoyaltyOtpDialog(LoyaltyRepository(*api), sampleCustomer(), QStringLiteral("wallet"), route, frame);
            });
        });
        add("heldCarts", [this, money] { sheet([this, money](QWidget* frame) { return new HeldCartsSheet(*pos, money, frame); }); },
            true);
        add("cart", [this] {
            pos->addToCart(sampleProduct());
            sheet([this](QWidget* frame) { return new CartSheet(*pos, *counterSale.customers, {}, frame); });
        }, true);
        add("taxRule", [this] { sheet([this](QWidget* frame) { return new TaxFormSheet(*counterSale.taxes, std::nullopt, frame); }); });
        add("category", [this] { sheet([this](QWidget* frame) { return new CategoryFormSheet(*categories, std::nullopt, frame); }); });
        add("supplier", [this] { sheet([this](QWidget* frame) { return new SupplierFormSheet(*suppliers, std::nullopt, frame); }); });
        add("customerForm", [this] {
            sheet([this](QWidget* frame) { return new CustomerFormSheet(*customers, sampleCustomer(), frame); });
        });
        add("recordPayment", [this, money] {
            sheet([this, money](QWidget* frame) {
                return new RecordPaymentSheet(std::make_shared<CustomersRepository>(*api, *counterSale.db),
                                              QStringLiteral("1"), 40.0, money, frame);
            });
        });
        add("billForm", [this] { sheet([this](QWidget* frame) { return new BillFormSheet(*payables, std::nullopt, frame); }); });
        add("billPayment", [this, money] {
            sheet([this, money](QWidget* frame) {
                VendorBillModel bill;
                bill.id = QStringLiteral("7");
                bill.vendorName = QStringLiteral("Fresh & Co");
                bill.amount = 120.0;
                return new RecordBillPaymentSheet(*payables, bill, money, frame);
            });
        });
        add("productForm", [this] {
            sheet([this](QWidget* frame) { return new ProductFormSheet(inventory.get(), std::nullopt, frame); });
        });
        add("adjustStock", [this] {
            sheet([this](QWidget* frame) { return new AdjustStockSheet(inventory.get(), sampleProduct(), frame); });
        });
        add("openRegister", [this] { sheet([this](QWidget* frame) { return new OpenRegisterSheet(*cash, frame); }); });
        add("cashMovement", [this] {
            sheet([this](QWidget* frame) { return new CashMovementSheet(*cash, QStringLiteral("cash_in"), frame); });
        });
        add("closeRegister", [this, money] {
            sheet([this, money](QWidget* frame) { return new CloseRegisterSheet(*cash, 150.0, money, frame); });
        });
        add("settleBill", [this, money] {
            sheet([this, money](QWidget* frame) {
                return new SettleBillSheet(*restaurant, QStringLiteral("501"), 48.5, money, frame);
            });
        });
        add("itemCustomization", [this, money] {
            sheet([this, money](QWidget* frame) {
                ProductModel croissant;
                for (const json::Value& row : demo->products()) {
                    if (json::readString(row.as_object(), "id") == u"3")
                        croissant = ProductModel::fromJson(row);
                }
                return new ItemCustomizationSheet(croissant, money, frame);
            });
        });
        add("qrStand", [this] {
            sheet([](QWidget* frame) {
                DiningTableModel table;
                table.id = QStringLiteral("4");
                table.tableNumber = QStringLiteral("4");
                return new QrStandDialog(table, QStringLiteral("Fish & Chips Co"), frame);
            });
        });
        add("serviceOrder", [this, money] {
            sheet([this, money](QWidget* frame) {
                return new ServiceOrderFormSheet(ServiceOrdersRepository(*api), money, std::nullopt, frame);
            });
        });
        add("quotation", [this, money] { sheet([money](QWidget* frame) { return new QuotationFormSheet(money, {}, {}, {}, {}, {}, frame); }); });
        add("consignment", [this, money] {
            sheet([this, money](QWidget* frame) { return new ConsignmentFormSheet(ConsignmentsRepository(*api), money, frame); });
        });
        add("finalizeConsignment", [this] { sheet([](QWidget* frame) { return new FinalizeConsignmentSheet(frame); }); });
        add("reminder", [this] {
            sheet([](QWidget* frame) {
                const QDateTime now(QDate(2025, 3, 10), QTime(15, 30));
                return new ReminderDialog(ReminderPlan::initial(std::nullopt, std::nullopt, now, QTimeZone::utc()), now,
                                          QTimeZone::utc(), frame);
            });
        });
        add("editTargets", [this] {
            sheet([this](QWidget* frame) {
                SalesTargetsBundle bundle;
                bundle.year = 2025;
                bundle.month = 3;
                return new EditTargetsSheet(SalesTargetsRepository(*api), bundle, 2025, 3, frame);
            });
        });
        add("paymentMethod", [this] {
            sheet([this](QWidget* frame) { return new PaymentMethodForm(SettingsRepository(*api), std::nullopt, frame); });
        });
        add("commission", [this] {
            sheet([](QWidget* frame) {
                StaffUserModel member;
                member.id = QStringLiteral("3");
                member.name = QStringLiteral("Leo Chen");
                return new CommissionDialog(member, frame);
            });
        });
        add("changeRole", [this] {
            sheet([](QWidget* frame) {
                const StaffRoles roles{{QStringLiteral("cashier"), QStringLiteral("Cashier")},
                                       {QStringLiteral("manager"), QStringLiteral("Sales & Stock Manager")}};
                return new ChangeRoleDialog(QStringLiteral("Leo Chen"), roles, QStringLiteral("cashier"), frame);
            });
        });
        add("inviteUser", [this] {
            sheet([this](QWidget* frame) {
                const StaffRoles roles{{QStringLiteral("cashier"), QStringLiteral("Cashier")}};
                return new InviteUserSheet(std::make_shared<StaffRepository>(*api), roles, frame);
            });
        });
        add("reviewSettings", [this] {
            sheet([](QWidget* frame) { return new ReviewSettingsSheet(ProductReviewListing::Settings{}, frame); });
        });
        add("moveSection", [this] {
            sheet([](QWidget* frame) {
                const std::vector<NavMoveSectionDialog::Target> targets{
                    {QStringLiteral("finance"), QStringLiteral("Finance & Reports"), {}},
                    {QStringLiteral("administration"), QStringLiteral("Administration"), {}}};
                return new NavMoveSectionDialog(QStringLiteral("Tax Rules"), targets, frame);
            });
        });
        add("brandForm", [this] {
            startDetached([](QPointer<QWidget> context, BrandsRepository* repo) -> QCoro::Task<void> {
                co_await BrandFormDialog::edit(context, *repo, std::nullopt);
            }(page, brands.get()), "rules.brand");
        });
        add("unitForm", [this] {
            startDetached([](QPointer<QWidget> context, UnitsRepository* repo) -> QCoro::Task<void> {
                co_await UnitFormDialog::edit(context, *repo, std::nullopt);
            }(page, units.get()), "rules.unit");
        });
        add("createStore", [this] {
            startDetached([](QPointer<QWidget> context, StoreProvider* stores) -> QCoro::Task<void> {
                co_await StoreEditorDialog::edit(context, *stores, std::nullopt);
            }(page, &providers->stores()), "rules.createStore");
        });
        add("storeEditor", [this] {
            StoreProvider& stores = providers->stores();
            if (stores.stores().empty())
                run(stores.load());
            if (stores.stores().empty()) {
                ADD_FAILURE() << "the demo has no store";
                return;
            }
            startDetached([](QPointer<QWidget> context, StoreProvider* stores, StoreBranch store) -> QCoro::Task<void> {
                co_await StoreEditorDialog::edit(context, *stores, store);
            }(page, &stores, stores.stores().front()), "rules.storeEditor");
        });
        add("storeSwitcher", [this] {
            startDetached([](QPointer<QWidget> context, StoreProvider* stores) -> QCoro::Task<void> {
                co_await StoreSwitcherSheet::show(context, stores);
            }(page, &providers->stores()), "rules.storeSwitcher");
        });
        add("recipient", [this] {
            startDetached([](QPointer<QWidget> context) -> QCoro::Task<void> {
                co_await RecipientEditDialog::ask(context, RecipientEditDialog::Kind::email, QStringLiteral("ada@example.com"));
            }(page), "rules.recipient");
        });
        add("dateRange", [this] {
            startDetached([](QPointer<QWidget> context) -> QCoro::Task<void> {
                co_await showPosDateRangePicker(context, DateRange(QDate(2025, 3, 1), QDate(2025, 3, 10)), std::nullopt,
                                                std::nullopt, QDateTime(QDate(2025, 3, 10), QTime(12, 0)));
            }(page), "rules.dateRange");
        });
        add("colorPicker", [this] {
            auto* dialog = new SduiColorDialog(QColor(0x33, 0x66, 0x99), {.title = QStringLiteral("Brand & label colour")}, window.get());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->open();
        });
        add("datePicker", [this] {
            auto* dialog = new SduiDateTimeDialog(SduiDateTimeDialog::Mode::date, QDate(2025, 3, 10), QTime(), QDate(2025, 1, 1),
                                                  QDate(2025, 12, 31), window.get());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->open();
        });
        add("dynamicForm", [this] {
            startDetached([](QPointer<QWidget> context) -> QCoro::Task<void> {
                co_await SduiDynamicFormSheet::show(context, {.endpoint = QStringLiteral("/api/tenant/forms/form-expense")});
            }(page), "rules.dynamicForm");
        });
        add("optionSearch", [this] {
            sheet([](QWidget* frame) {
                std::vector<SduiInputRules::Option> options{{QStringLiteral("Fresh & Co"), QStringLiteral("1")},
                                                            {QStringLiteral("Smith & Sons"), QStringLiteral("2")}};
                return new SduiSearchableOptionSheet(QStringLiteral("Supplier"), options, QStringLiteral("2"),
                                                     QStringLiteral("Search"), frame);
            });
        }, true);
        add("publishCatalog", [this] {
            sheet([this](QWidget* frame) {
                std::vector<CatalogProductOption> products{{QStringLiteral("1"), QStringLiteral("Fish & Chips"), 4.5},
                                                           {QStringLiteral("2"), QStringLiteral("Tea"), 1.2}};
                return new PublishCatalogSheet(CatalogRepository(*api), products, frame);
            });
        }, true);
        add("helpSupport", [this] {
            sheet([](QWidget* frame) {
                return new HelpSupportSheet(QStringLiteral("help@example.com"), QStringLiteral("+15550100"), frame);
            });
        });
        add("reactions", [this] { sheet([](QWidget* frame) { return new ChatReactionPicker(frame); }); });
        add("attachment", [this] { sheet([](QWidget* frame) { return new ChatAttachmentChoiceSheet(true, frame); }); });
        add("invoiceActions", [this] {
            startDetached([](QPointer<QWidget> context) -> QCoro::Task<void> {
                InvoiceActionsData sale;
                sale.documentId = QStringLiteral("55");
                sale.invoiceNumber = QStringLiteral("INV-55");
                sale.companyName = QStringLiteral("Fish & Chips Co");
                sale.customerName = QStringLiteral("Smith & Sons");
                sale.lines = {{QStringLiteral("Croissant & Jam"), 2, 1.9, 3.8}};
                sale.subtotal = 3.8;
                sale.total = 3.8;
                sale.paidAmount = 3.8;
                co_await showInvoiceActionsSheet(context, std::move(sale));
            }(page), "rules.invoiceActions");
        });
        add("ticketShare", [this] {
            startDetached([](QPointer<QWidget> context) -> QCoro::Task<void> {
                json::Object ticket{{"ticket_number", "T-7"}, {"device", "Laptop & Charger"}, {"customer_name", "Smith & Sons"}};
                co_await showTicketShareSheet(context, std::move(ticket));
            }(page), "rules.ticketShare");
        });
        add("syncStatus", [this] { showSyncStatusSheet(page, counterSale.engine.get()); });
        add("legalInfo", [this] {
            startDetached([](QPointer<QWidget> context) -> QCoro::Task<void> { co_await LegalInfoModal::show(context); }(page),
                          "rules.legal");
        }, true);
        add("shopFaqs", [this] {
            if (StorefrontScreen* screen = shop())
                screen->showFaqs(QString());
        });
        add("clockIn", [this] {
            startDetached(showPosClockInDialog(QPointer<QWidget>(page), QPointer<ApiClient>(api.get())), "rules.clockIn");
        });
        add("itemDetail", [this] {
            startDetached([](QPointer<QWidget> context) -> QCoro::Task<void> {
                json::Object item{{"id", 9}, {"title", "Fish & Chips order"}, {"name", "Smith & Sons"}, {"status", "Open"}};
                co_await SduiItemDetailSheet::show(context, std::move(item), {});
            }(page), "rules.itemDetail");
        });
        add("pdfSheet", [this] { sheet([](QWidget* frame) { return new ChatPdfSheet(QStringLiteral("Terms & Prices.pdf"), frame); }); });
        add("shopAccount", [this] {
            if (StorefrontScreen* screen = shop()) {
                if (!screen->provider()->isCustomerSignedIn())
                    run(screen->provider()->signIn(QStringLiteral("shopper@demo.merka"), QStringLiteral("shop1234")));
                screen->showAccountPortal();
            }
        }, true);
        add("shopCart", [this] {
            if (StorefrontScreen* screen = shop()) {
                screen->provider()->addToCart(screen->provider()->products().at(0), 2);
                screen->showCartDrawer();
            }
        }, true);
        add("shopProduct", [this] {
            if (StorefrontScreen* screen = shop())
                screen->showProductDetail(screen->provider()->products().at(0));
        });
        add("shopSignIn", [this] {
            if (StorefrontScreen* screen = shop())
                screen->showAccountPortal();
        });
        add("shopReview", [this] {
            if (StorefrontScreen* screen = shop()) {
                sheet([screen](QWidget* frame) {
                    return new StorefrontReviewDialog(screen, screen->provider(), screen->provider()->products().at(0), [] {},
                                                      frame);
                });
            }
        });
        add("shopVerification", [this] {
            if (StorefrontScreen* screen = shop()) {
                StorefrontOrderOutcome held;
                held.kind = StorefrontOrderOutcome::Kind::held;
                held.channelLabel = QStringLiteral("EMAIL & SMS");
                held.message = QStringLiteral("The code you entered has expired. Ask for a new code and enter it "
                                              "within ten minutes to complete this order.");
                screen->handleOrderOutcome(held, screen);
            }
        });
        add("shopAccepted", [this] {
            if (StorefrontScreen* screen = shop()) {
                StorefrontOrderOutcome accepted;
                accepted.kind = StorefrontOrderOutcome::Kind::accepted;
                accepted.saleNumber = QStringLiteral("S-1001");
                accepted.trackingCode = QStringLiteral("TRK-7");
                screen->showOrderAccepted(accepted);
            }
        });
        return all;
    }

    // The in-app storefront, open on the window with its catalog loaded, for the sheets it opens.
    StorefrontScreen* shop()
    {
        if (!storefront) {
            storefront = new StorefrontScreen;
            nav->push(storefront);
            eventually([this] { return !storefront->provider()->isLoading() && !storefront->provider()->products().empty(); });
        }
        if (storefront->provider()->products().empty()) {
            ADD_FAILURE() << "the storefront shows no product";
            return nullptr;
        }
        return storefront;
    }

    // Pushes one page of each kind the registry can open (server pages by their address) on the window in
    // turn, runs `check` on it and leaves it; gives the number of pages.
    int pushEachPage(const std::function<void(const QString& key, QWidget* screen)>& check)
    {
        std::set<QString> seen;
        int pages = 0;
        const SduiComponentRegistry& registry = SduiComponentRegistry::instance();
        for (const QString& key : registry.keys()) {
            if (key == u"dynamic_page" || key.contains(QLatin1String("verify")))
                continue;
            QWidget* screen = registry.resolve(key)(page);
            if (!screen)
                continue;
            QString kind = QString::fromLatin1(screen->metaObject()->className());
            if (auto* server = qobject_cast<DynamicSchemaPage*>(screen))
                kind += server->inputs().route.value_or(QString());
            if (!seen.insert(kind).second) {
                delete screen;
                continue;
            }
            nav->push(screen);
            QApplication::processEvents();
            ++pages;
            const QPointer<QWidget> shown(screen);
            check(key, screen);
            if (shown && nav->top() == shown)
                nav->pop();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            closeAll();
        }
        return pages;
    }

    Kind kindNamed(const char* name)
    {
        for (Kind& kind : kinds()) {
            if (qstrcmp(kind.name, name) == 0)
                return kind;
        }
        ADD_FAILURE() << name;
        return {};
    }

    // The dialog or sheet window that opened since `before`, once it shows.
    QDialog* frameOpenedSince(const std::set<QWidget*>& before)
    {
        QDialog* found = nullptr;
        eventually([&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(top);
                if (dialog && dialog->isVisible() && !before.count(top))
                    found = dialog;
            }
            return found != nullptr;
        });
        if (found) {
            QApplication::processEvents();
            QApplication::processEvents();
        }
        return found;
    }

    static std::set<QWidget*> openWindows()
    {
        std::set<QWidget*> out;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible())
                out.insert(top);
        }
        return out;
    }

    QDialog* open(const Kind& kind)
    {
        const std::set<QWidget*> before = openWindows();
        kind.open();
        QDialog* frame = frameOpenedSince(before);
        EXPECT_NE(frame, nullptr) << kind.name;
        return frame;
    }

    void closeAll()
    {
        for (int round = 0; round < 3; ++round) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog != window.get() && dialog->isVisible())
                    dialog->reject();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        hosts.clear();
        // The storefront a kind opened its sheet from leaves, so that the next kind opens over the page.
        if (storefront && nav->top() == storefront) {
            nav->pop();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    static QWidget* panelOf(QDialog* frame)
    {
        if (auto* dialog = qobject_cast<AdaptiveDialog*>(frame))
            return dialog->panel();
        return frame;
    }

    std::unique_ptr<NavDockProvider> navDock;
    CounterSaleProviders counterSale;
    std::unique_ptr<CashRegisterRepository> registers;
    std::unique_ptr<PosProvider> pos;
    std::unique_ptr<InventoryProvider> inventory;
    std::unique_ptr<CustomersProvider> customers;
    std::unique_ptr<PayablesProvider> payables;
    std::unique_ptr<CashRegisterProvider> cash;
    std::unique_ptr<CategoriesRepository> categories;
    std::unique_ptr<SuppliersRepository> suppliers;
    std::unique_ptr<BrandsRepository> brands;
    std::unique_ptr<UnitsRepository> units;
    QPointer<StorefrontScreen> storefront;
    std::unique_ptr<RestaurantRepository> restaurant;
    std::vector<std::unique_ptr<AdaptiveSheetHost>> hosts;
    QWidget* page = nullptr;
};

// Enter in the first field of every dialog and sheet never clicks a button that declines, and no such button
// is ever the default one; the default button, where there is one, is the only one.
TEST_F(DesktopRulesTest, EnterNeverCancels)
{
    for (const Kind& kind : kinds()) {
        QDialog* frame = open(kind);
        if (!frame)
            continue;
        std::vector<QString> clicked;
        int defaults = 0;
        for (QPushButton* button : frame->findChildren<QPushButton*>()) {
            if (button->isVisible() && button->isDefault()) {
                ++defaults;
                EXPECT_FALSE(declines(button)) << kind.name << ": " << plainName(button).toStdString();
            }
            EXPECT_FALSE(button->autoDefault()) << kind.name << ": " << plainName(button).toStdString();
            if (declines(button))
                QObject::connect(button, &QPushButton::clicked, frame, [&clicked, button] { clicked.push_back(plainName(button)); });
        }
        EXPECT_LE(defaults, 1) << kind.name;
        QWidget* target = frame;
        for (QWidget* w : frame->findChildren<QWidget*>()) {
            if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)) && w->isVisible() && w->isEnabled()) {
                target = w;
                break;
            }
        }
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(clicked.empty()) << kind.name << ": Enter clicked " << (clicked.empty() ? "" : clicked.front().toStdString());
        closeAll();
    }
}

// The forms the fault was seen on: Enter in the field saves what was typed and closes the form with it.
TEST_F(DesktopRulesTest, EnterSavesThePaymentMethodAndTheCommission)
{
    QVariant result;
    bool closed = false;
    auto host = openAdaptiveSheet(page, [this](QWidget* frame) {
        return new PaymentMethodForm(SettingsRepository(*api), std::nullopt, frame);
    });
    QObject::connect(host.get(), &AdaptiveSheetHost::closed, [&](const QVariant& r) {
        closed = true;
        result = r;
    });
    auto* name = host->frame()->findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Card & Cash"));
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return closed; }));
    EXPECT_EQ(result, QVariant(true));
    bool listed = false;
    for (const json::Value& row : demo->paymentMethods())
        listed = listed || json::readString(row.as_object(), "name") == u"Card & Cash";
    EXPECT_TRUE(listed);

    closed = false;
    auto commission = openAdaptiveSheet(page, [](QWidget* frame) {
        StaffUserModel member;
        member.id = QStringLiteral("3");
        return new CommissionDialog(member, frame);
    });
    QObject::connect(commission.get(), &AdaptiveSheetHost::closed, [&](const QVariant& r) {
        closed = true;
        result = r;
    });
    auto* rate = commission->frame()->findChild<QLineEdit*>();
    ASSERT_NE(rate, nullptr);
    rate->setFocus();
    rate->clear();
    QTest::keyClicks(rate, QStringLiteral("7.5"));
    QTest::keyClick(rate, Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return closed; }));
    EXPECT_EQ(result.toMap().value(QStringLiteral("rate")), QVariant(7.5)) << "the typed rate was lost";

    // A Name field (brands, units): Enter saves, and the dialog closes as saved so that the list reloads.
    auto saved = std::make_shared<std::optional<bool>>();
    const std::set<QWidget*> before = openWindows();
    startDetached([](QPointer<QWidget> context, BrandsRepository* repo, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
        *out = co_await BrandFormDialog::edit(context, *repo, std::nullopt);
    }(page, brands.get(), saved), "rules.brandEnter");
    QDialog* brandDialog = frameOpenedSince(before);
    ASSERT_NE(brandDialog, nullptr);
    auto* brandName = brandDialog->findChild<QLineEdit*>();
    ASSERT_NE(brandName, nullptr);
    brandName->setFocus();
    QTest::keyClicks(brandName, QStringLiteral("Fish & Co"));
    QTest::keyClick(brandName, Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return saved->has_value(); }));
    EXPECT_EQ(*saved, std::optional<bool>(true));
}

// Every dialog and sheet that asks for input opens with the keyboard in its first field, its text selected:
// what is typed replaces what was there (the register's prefilled amounts) instead of going to a button
// while Enter sends the prefilled value. A form whose fields come from the server gives the first of them
// the keyboard when they show. The keyboard stays with it when a window it covers is made the active one.
TEST_F(DesktopRulesTest, TypingGoesIntoTheFirstFieldOfEveryDialog)
{
    int asking = 0;
    // Each one alone, then over a sheet whose own field has the keyboard (the storefront's verification opens
    // over its cart): what is typed goes into the sheet on top, and Esc closes that one only.
    for (const bool stacked : {false, true}) {
        for (const Kind& kind : kinds()) {
            QPointer<QDialog> below;
            if (stacked) {
                // The storefront's sheets open over its cart, as its verification does; the others over a form.
                const bool shopSheet = QByteArray(kind.name).startsWith("shop") && qstrcmp(kind.name, "shopCart") != 0;
                below = open(kindNamed(shopSheet ? "shopCart" : "quickAddCustomer"));
                if (!below)
                    continue;
                QWidget* held = firstTypable(below);
                ASSERT_NE(held, nullptr);
                ASSERT_EQ(below->focusWidget(), held);
            }
            const std::string name = std::string(kind.name) + (stacked ? " (over a sheet)" : "");
            QDialog* frame = open(kind);
            if (!frame) {
                closeAll();
                continue;
            }
            QWidget* first = firstTypable(frame);
            const auto loadingShown = [frame] {
                for (const LoadingIndicator* spinner : frame->findChildren<LoadingIndicator*>()) {
                    if (spinner->isVisible())
                        return true;
                }
                return false;
            };
            if (!first && loadingShown())
                eventually([&] { return (first = firstTypable(frame)) != nullptr; }, 3000);
            if (!first) {
                closeAll();
                continue;
            }
            ++asking;
            QApplication::processEvents();
            // The platform may make a window below the active one, as X11 does with the sheet below when
            // one opens over another, and a click outside a sheet does without a window manager: the keyboard
            // comes back to the one on top.
            for (QWidget* beneath : {static_cast<QWidget*>(below.data()), window.get()}) {
                if (!beneath)
                    continue;
                beneath->activateWindow();
                QApplication::processEvents();
                eventually([&] { return QApplication::activeWindow() == frame; }, 500);
                EXPECT_EQ(QApplication::activeWindow(), frame)
                    << name << ": the keyboard stayed with " << plainName(beneath).toStdString();
            }
            QWidget* focused = frame->focusWidget();
            EXPECT_EQ(focused, first) << name << ": the keyboard is in "
                                      << (focused ? plainName(focused).toStdString() : "nothing") << ", not in "
                                      << plainName(first).toStdString();
            EXPECT_EQ(QApplication::focusWidget(), first) << name;
            QWidget* active = QApplication::activeWindow();
            if (auto* line = qobject_cast<QLineEdit*>(first); line && focused == first && active) {
                typeInto(active, QStringLiteral("7"));
                EXPECT_EQ(line->text(), QStringLiteral("7")) << name << ": " << plainName(line).toStdString();
            }
            if (stacked && active) {
                const QPointer<QDialog> top(frame);
                press(active, Qt::Key_Escape);
                QApplication::processEvents();
                // The loyalty code step ends with an answer only (Cancel or Verify): it keeps its Esc.
                if (qstrcmp(kind.name, "loyaltyCode") != 0)
                    EXPECT_TRUE(!top || !top->isVisible()) << name << ": Esc left it open";
                EXPECT_TRUE(below && below->isVisible()) << name << ": Esc closed the sheet below as well";
            }
            closeAll();
        }
    }
    EXPECT_GT(asking, 60);
}

// A page that is a form (a new password, the server's address) opens with the keyboard in its first field:
// what is typed goes there at once, with nothing clicked first.
TEST_F(DesktopRulesTest, AFormPageOpensWithTheKeyboardInItsFirstField)
{
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> forms{
        {"change_password", [this] { return SduiComponentRegistry::instance().resolve(QStringLiteral("change_password"))(page); }},
        {"server_address", [this] { return new ServerAddressScreen(*prefs); }},
    };
    for (const auto& [name, build] : forms) {
        QWidget* form = build();
        ASSERT_NE(form, nullptr) << name;
        nav->push(form);
        QWidget* first = nullptr;
        ASSERT_TRUE(eventually([&] { return (first = DesktopInputRules::firstField(form)) != nullptr; })) << name;
        auto* line = qobject_cast<QLineEdit*>(first);
        ASSERT_NE(line, nullptr) << name;
        // The server address loads its saved text first; what is typed after that replaces nothing unasked.
        eventually([&] { return !line->text().isEmpty() || std::string(name) == "change_password"; }, 1000);
        EXPECT_EQ(window->focusWidget(), line) << name << ": the keyboard is in "
                                               << (window->focusWidget() ? plainName(window->focusWidget()).toStdString() : "nothing");
        const QString before = line->text();
        typeInto(window.get(), QStringLiteral("42"));
        EXPECT_TRUE(line->text().contains(QStringLiteral("42"))) << name << ": " << line->text().toStdString()
                                                                  << " (was " << before.toStdString() << ")";
        nav->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Enter in a field with an action of its own beside it (Apply, Search, Verify) runs that action and never
// the default button of the dialog around it: the storefront cart's coupon code is applied, the order is
// not placed without it.
TEST_F(DesktopRulesTest, EnterInAFieldWithItsOwnActionRunsThatAction)
{
    QStringList seen;
    for (const Kind& kind : kinds()) {
        QDialog* frame = open(kind);
        if (!frame)
            continue;
        std::vector<QString> clicked;
        for (QLineEdit* field : frame->findChildren<QLineEdit*>()) {
            if (!typable(field))
                continue;
            QAbstractButton* own = actionBeside(field);
            if (!own)
                continue;
            seen << QString::fromLatin1(kind.name);
            for (QPushButton* button : frame->findChildren<QPushButton*>()) {
                QObject::connect(button, &QPushButton::clicked, frame,
                                 [&clicked, button] { clicked.push_back(plainName(button)); });
            }
            if (!qobject_cast<QPushButton*>(own))
                QObject::connect(own, &QAbstractButton::clicked, frame, [&clicked, own] { clicked.push_back(plainName(own)); });
            field->setFocus();
            field->setText(QStringLiteral("SAVE20"));
            const QString ownName = plainName(own);
            press(frame, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(clicked, std::vector<QString>{ownName}) << kind.name << ": " << plainName(field).toStdString();
            // What the action did may have changed the dialog: one field of each is enough.
            break;
        }
        closeAll();
    }
    EXPECT_TRUE(seen.contains(QStringLiteral("shopCart"))) << seen.join(u' ').toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("cart"))) << seen.join(u' ').toStdString();
}

// A field keeps the keyboard while its page reloads: a search whose answer replaces the page hands the
// keyboard to the search field of the new page, with what was typed meanwhile. Nothing typed meanwhile
// presses the back arrow (a space) or leaves the page (Backspace).
TEST_F(DesktopRulesTest, AFieldKeepsTheKeyboardWhileItsPageReloads)
{
    const QString route = QStringLiteral("/api/tenant/sdui/product-search");
    nav->push(new DynamicSchemaPage({.route = route, .title = QStringLiteral("Products")}));
    const int depth = nav->depth();
    const auto searchField = [this]() -> QLineEdit* {
        auto* shown = qobject_cast<DynamicSchemaPage*>(nav->top());
        if (!shown || shown->isLoading())
            return nullptr;
        for (QLineEdit* field : shown->findChildren<QLineEdit*>(QStringLiteral("sduiField_search"))) {
            if (field->isVisibleTo(shown))
                return field;
        }
        return nullptr;
    };
    // Held by QPointer: the search replaces the page, and the old page with its field goes at the next
    // deferred delete, which any turn of the event loop below may run.
    QPointer<QLineEdit> field;
    ASSERT_TRUE(eventually([&] { return (field = searchField()) != nullptr; }));
    const QPointer<QWidget> searched = nav->top();
    field->setFocus();
    typeInto(window.get(), QStringLiteral("cr"));
    press(window.get(), Qt::Key_Return); // searches at once: the answer comes as a new page
    ASSERT_TRUE(nav->top() && nav->top() != searched.data()) << "the search did not replace the page";
    typeInto(window.get(), QStringLiteral(" "));
    press(window.get(), Qt::Key_Backspace);
    typeInto(window.get(), QStringLiteral("o"));
    ASSERT_TRUE(eventually([&] { return (field = searchField()) != nullptr; }));
    EXPECT_EQ(nav->depth(), depth);
    EXPECT_EQ(field->text(), QStringLiteral("cro"));
    EXPECT_EQ(window->focusWidget(), field.data());
    EXPECT_EQ(field->cursorPosition(), 3);
    // What was typed meanwhile is searched for in turn, and the keyboard stays with the field again.
    ASSERT_TRUE(eventually([&] {
        auto* shown = qobject_cast<DynamicSchemaPage*>(nav->top());
        return shown && shown->inputs().route == route + QStringLiteral("?search=cro") && (field = searchField());
    }));
    EXPECT_EQ(window->focusWidget(), field.data());
    EXPECT_EQ(nav->depth(), depth);

    // The same when the page reloads in place.
    const QPointer<DynamicSchemaPage> shown = qobject_cast<DynamicSchemaPage*>(nav->top());
    startDetached(shown->dispatchAction(json::Object{{"type", "reload"}}), "rules.reload");
    ASSERT_TRUE(shown->isLoading());
    typeInto(window.get(), QStringLiteral("s"));
    ASSERT_TRUE(eventually([&] { return (field = searchField()) != nullptr; }));
    ASSERT_TRUE(shown);
    EXPECT_EQ(nav->top(), shown.data());
    EXPECT_EQ(window->focusWidget(), field.data());
    EXPECT_EQ(field->text(), QStringLiteral("cros"));
    nav->pop();
}

// The wheel over a combo box, spin box, slider or tab bar never changes its value, focused or not, in every
// dialog, sheet and page: it scrolls the form that holds it (a quotation scrolled past its tax rule keeps the
// rule), and where nothing around it scrolls it does nothing.
TEST_F(DesktopRulesTest, TheWheelNeverChangesAValueItPassesOver)
{
    const auto valueOf = [](QWidget* w) -> QString {
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return QString::number(combo->currentIndex());
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            return spin->text();
        if (auto* slider = qobject_cast<QAbstractSlider*>(w))
            return QString::number(slider->value());
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            return QString::number(tabs->currentIndex());
        return {};
    };
    const auto wheel = [](QWidget* w, int delta) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
    };
    // The scroll bar of the nearest area around `w` that can scroll down.
    const auto scrollingAround = [](QWidget* w) -> QScrollBar* {
        for (QWidget* up = w->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(up); area && area->verticalScrollBar()->maximum() > 0)
                return area->verticalScrollBar();
        }
        return nullptr;
    };
    int checked = 0;
    int scrolled = 0;
    std::set<QString> where;
    const auto checkAll = [&](const QString& name, QWidget* root) {
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (!DesktopInputRules::neverTakesTheWheel(w) || !w->isVisible() || !w->isEnabled())
                continue;
            const std::string control = name.toStdString() + ": " + plainName(w).toStdString();
            EXPECT_NE(w->focusPolicy(), Qt::WheelFocus) << control;
            for (const bool focused : {false, true}) {
                if (focused && w->focusPolicy() != Qt::NoFocus)
                    w->setFocus();
                else if (QWidget* had = QApplication::focusWidget())
                    had->clearFocus();
                const QString before = valueOf(w);
                QScrollBar* bar = scrollingAround(w);
                const int top = bar ? bar->value() : 0;
                wheel(w, -120);
                if (bar && top < bar->maximum()) {
                    EXPECT_GT(bar->value(), top) << control << (focused ? " (focused)" : "") << ": the form did not scroll";
                    ++scrolled;
                }
                wheel(w, 120);
                wheel(w, -120);
                EXPECT_EQ(valueOf(w), before) << control << (focused ? " (focused)" : "");
                if (bar)
                    bar->setValue(top);
            }
            ++checked;
            where.insert(name);
        }
    };
    for (const Kind& kind : kinds()) {
        QDialog* frame = open(kind);
        if (!frame)
            continue;
        checkAll(QString::fromLatin1(kind.name), frame);
        closeAll();
    }
    pushEachPage([&](const QString& key, QWidget* screen) {
        QTest::qWait(50);
        checkAll(key, screen);
    });
    EXPECT_GT(checked, 5);
    EXPECT_GT(scrolled, 0);
    EXPECT_TRUE(where.count(QStringLiteral("quotation")));
    EXPECT_TRUE(where.count(QStringLiteral("splitPayment")));

    // An open drop-down's own list still scrolls with the wheel.
    QDialog* frame = open(kindNamed("quotation"));
    ASSERT_NE(frame, nullptr);
    QComboBox* longest = nullptr;
    for (QComboBox* combo : frame->findChildren<QComboBox*>()) {
        if (combo->isVisible() && (!longest || combo->count() > longest->count()))
            longest = combo;
    }
    ASSERT_NE(longest, nullptr);
    longest->setMaxVisibleItems(2);
    longest->showPopup();
    QAbstractItemView* list = longest->view();
    ASSERT_TRUE(eventually([&] { return list->isVisible(); }));
    if (longest->count() > 2) {
        const int top = list->verticalScrollBar()->value();
        wheel(list->viewport(), -120);
        EXPECT_GT(list->verticalScrollBar()->value(), top);
    }
    longest->hidePopup();
    closeAll();

    // A server page's tabs: the wheel over them scrolls the page and keeps the tab shown.
    auto* tabsPage = new DynamicSchemaPage({.route = QStringLiteral("/api/tenant/views/sample-tabs"), .title = QStringLiteral("Tabs")});
    nav->push(tabsPage);
    QTabBar* tabs = nullptr;
    ASSERT_TRUE(eventually([&] { return (tabs = tabsPage->findChild<QTabBar*>()) != nullptr && tabs->count() > 1; }));
    QApplication::processEvents();
    const int shown = tabs->currentIndex();
    wheel(tabs, -120);
    wheel(tabs, -120);
    EXPECT_EQ(tabs->currentIndex(), shown);
    nav->pop();
}

// No button, tab or menu entry of any dialog or sheet takes an "&" of its text (from a name or a fixed label)
// for a shortcut marker.
TEST_F(DesktopRulesTest, AmpersandsShowAsAmpersands)
{
    for (const Kind& kind : kinds()) {
        QDialog* frame = open(kind);
        if (!frame)
            continue;
        QTest::qWait(150); // names arrive from the server
        // The buttons whose caption the style draws (buttons that paint their own text show it as it is).
        for (QAbstractButton* button : frame->findChildren<QAbstractButton*>()) {
            if (qobject_cast<QPushButton*>(button) || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)
                || qobject_cast<QToolButton*>(button))
                EXPECT_FALSE(hidesAmpersand(button->text())) << kind.name << ": " << button->text().toStdString();
        }
        for (QTabBar* tabs : frame->findChildren<QTabBar*>()) {
            for (int i = 0; i < tabs->count(); ++i)
                EXPECT_FALSE(hidesAmpersand(tabs->tabText(i))) << kind.name << ": " << tabs->tabText(i).toStdString();
        }
        for (QMenu* menu : frame->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions())
                EXPECT_FALSE(hidesAmpersand(action->text())) << kind.name << ": " << action->text().toStdString();
        }
        closeAll();
    }

    // The pages the fault was seen on: the service orders' status chips and the status menu of an order.
    auto* orders = new ServiceOrdersScreen;
    nav->push(orders);
    QTest::qWait(300);
    int chips = 0;
    for (QAbstractButton* button : orders->findChildren<QAbstractButton*>()) {
        chips += button->text().contains(QLatin1String("Settled"));
        EXPECT_FALSE(hidesAmpersand(button->text())) << "service orders: " << button->text().toStdString();
    }
    EXPECT_GT(chips, 0);
    ServiceOrderStatusMenu menu(QStringLiteral("received"), nullptr);
    for (QAction* action : menu.actions())
        EXPECT_FALSE(hidesAmpersand(action->text())) << action->text().toStdString();
    nav->pop();
}

// Every dialog and sheet fits the window at 1024 x 720 and 1280 x 800: its panel within the box, everything it
// needs shown (its minimum fits), its buttons inside it; lists to pick from take the whole box.
TEST_F(DesktopRulesTest, DialogsFitTheirContentAndTheWindow)
{
    for (const QSize size : {QSize(1024, 720), QSize(1280, 800)}) {
        window->resize(size);
        QApplication::processEvents();
        for (const Kind& kind : kinds()) {
            QDialog* frame = open(kind);
            if (!frame)
                continue;
            QTest::qWait(100);
            auto* dialog = qobject_cast<AdaptiveDialog*>(frame);
            // A dialog of its own (not in the adaptive frame) fits inside the window.
            QWidget* panel = dialog ? dialog->panel() : frame;
            const int box = dialog ? std::min(dialog->boxSize().height(), dialog->height() - 2 * AdaptiveDialog::verticalInset)
                                   : window->height();
            // One that loads its content takes its height once the content is in, which a loaded machine may
            // take longer than the wait above to bring.
            eventually([&] {
                const int minimum = panel->layout() ? panel->layout()->totalMinimumSize().height() : 0;
                return panel->height() <= box && panel->height() >= minimum && (!kind.tall || panel->height() == box);
            });
            if (!dialog)
                EXPECT_LE(frame->width(), window->width()) << kind.name;
            EXPECT_LE(panel->height(), box) << kind.name;
            EXPECT_GE(panel->height(), panel->layout() ? panel->layout()->totalMinimumSize().height() : 0) << kind.name << " is cut off";
            if (kind.tall)
                EXPECT_EQ(panel->height(), box) << kind.name;
            for (QPushButton* button : panel->findChildren<QPushButton*>()) {
                if (!button->isVisible())
                    continue;
                const QRect inPanel(button->mapTo(panel, QPoint(0, 0)), button->size());
                bool scrolled = false;
                for (QWidget* w = button->parentWidget(); w && w != panel; w = w->parentWidget())
                    scrolled = scrolled || w->objectName() == u"qt_scrollarea_viewport";
                if (!scrolled)
                    EXPECT_TRUE(panel->rect().contains(inPanel)) << kind.name << ": " << plainName(button).toStdString();
            }
            closeAll();
        }
    }
}

// A dialog or sheet that is not a list to pick from or a form to fill in opens at the height its content
// asks for, not at the window's, mostly empty.
TEST_F(DesktopRulesTest, ShortDialogsOpenAtTheirOwnHeight)
{
    window->resize(1280, 800);
    QApplication::processEvents();
    for (const Kind& kind : kinds()) {
        if (kind.tall)
            continue;
        QDialog* frame = open(kind);
        if (!frame)
            continue;
        QTest::qWait(100);
        QWidget* panel = panelOf(frame);
        if (const QLayout* layout = panel->layout()) {
            const auto asked = [&] {
                return std::max(layout->hasHeightForWidth() ? layout->totalHeightForWidth(panel->width())
                                                            : layout->totalSizeHint().height(),
                                layout->totalMinimumSize().height());
            };
            // One that loads its content takes its height once the content is in, which a loaded machine may
            // take longer than the wait above to bring.
            eventually([&] { return panel->height() <= asked() + 8; });
            EXPECT_LE(panel->height(), asked() + 8) << kind.name << " asks for " << asked();
        }
        closeAll();
    }
}

// Every drop-down of every dialog and sheet opens with all its choices in view (up to its visible count):
// none cut off at the edge of its list, nothing to scroll for.
TEST_F(DesktopRulesTest, DropDownsShowEveryChoice)
{
    applyTheme(false);
    window->resize(1280, 800);
    QApplication::processEvents();
    int lists = 0;
    for (const Kind& kind : kinds()) {
        QDialog* frame = open(kind);
        if (!frame)
            continue;
        for (QComboBox* combo : panelOf(frame)->findChildren<QComboBox*>()) {
            if (!combo->isVisible() || combo->count() < 2 || combo->count() > combo->maxVisibleItems())
                continue;
            ++lists;
            combo->showPopup();
            QTest::qWait(50);
            QAbstractItemView* view = combo->view();
            EXPECT_EQ(view->verticalScrollBar()->maximum(), 0) << kind.name << ": " << plainName(combo).toStdString();
            const QModelIndex last = combo->model()->index(combo->count() - 1, combo->modelColumn());
            EXPECT_LT(view->visualRect(last).bottom(), view->viewport()->height())
                << kind.name << ": " << plainName(combo).toStdString() << " cuts its last choice";
            combo->hidePopup();
        }
        closeAll();
    }
    EXPECT_GE(lists, 3);
}

// A form that shows an error line grows with it, up to the box, and keeps its buttons in view.
TEST_F(DesktopRulesTest, AFormGrowsWithItsErrorLineAndKeepsItsButtons)
{
    window->resize(1024, 720);
    server.posRoute("POST", QStringLiteral("/taxes"),
                    testserver::ServerReply::json(json::Object{{"success", false},
                                                               {"message", "A rule named Sales & Use Tax exists already. "
                                                                           "Pick another name for this rule, or edit "
                                                                           "the existing one instead."}},
                                                  422));
    sheet([this](QWidget* frame) { return new TaxFormSheet(*counterSale.taxes, std::nullopt, frame); });
    auto* dialog = qobject_cast<AdaptiveDialog*>(hosts.back()->frame());
    ASSERT_NE(dialog, nullptr);
    QApplication::processEvents();
    const int before = dialog->panel()->height();
    const auto fields = dialog->panel()->findChildren<QLineEdit*>();
    ASSERT_GE(fields.size(), 2);
    fields[0]->setText(QStringLiteral("Sales & Use Tax"));
    fields[1]->setText(QStringLiteral("8"));
    QPushButton* save = nullptr;
    for (QPushButton* b : dialog->panel()->findChildren<QPushButton*>())
        save = b->isDefault() ? b : save;
    ASSERT_NE(save, nullptr);
    save->click();
    ASSERT_TRUE(eventually([&] { return dialog->panel()->height() > before; }));
    for (QPushButton* b : dialog->panel()->findChildren<QPushButton*>()) {
        if (b->isVisible())
            EXPECT_TRUE(dialog->panel()->rect().contains(QRect(b->mapTo(dialog->panel(), QPoint(0, 0)), b->size())))
                << plainName(b).toStdString();
    }
}

// No dialog or sheet paints black: the dim behind it is the window below, darkened, and it is opaque, so a
// desktop without a compositor shows it the same. The widgets that kept a reference to a theme that was gone
// paint their own colours.
TEST_F(DesktopRulesTest, NothingPaintsBlack)
{
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        for (const Kind& kind : kinds()) {
            QDialog* frame = open(kind);
            if (!frame)
                continue;
            // The dim around the adaptive frame's panel (a dialog of its own has none).
            if (qobject_cast<AdaptiveDialog*>(frame)) {
                const QImage picture = frame->grab().toImage().convertToFormat(QImage::Format_ARGB32);
                const QRgb corner = picture.pixel(2, 2);
                EXPECT_EQ(qAlpha(corner), 255) << kind.name;
                if (!dark)
                    EXPECT_GT(qGray(corner), 40) << kind.name << ": the dim is black";
            }
            EXPECT_LT(blackShare(panelOf(frame)), dark ? 0.5 : 0.2) << kind.name;
            closeAll();
        }
    }
    applyTheme(false);
    SduiOfflineBanner banner(QDateTime::currentDateTime(), {}, {});
    banner.resize(600, 48);
    EXPECT_LT(blackShare(&banner), 0.2);
    sheet([this](QWidget* frame) {
        ProductModel croissant = sampleProduct();
        return new ItemCustomizationSheet(croissant, CurrencyFormatter(QStringLiteral("$")), frame);
    });
    QPushButton* add = nullptr;
    for (QPushButton* b : hosts.back()->frame()->findChildren<QPushButton*>())
        add = b->isDefault() ? b : add;
    ASSERT_NE(add, nullptr);
    EXPECT_LT(blackShare(add), 0.2);
}

// In every dialog and sheet, a chosen option of a row of options looks different from the others, in the
// light and the dark theme.
TEST_F(DesktopRulesTest, SelectedLooksSelected)
{
    int rows = 0;
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        for (const Kind& kind : kinds()) {
            QDialog* frame = open(kind);
            if (!frame)
                continue;
            std::map<QWidget*, std::vector<QPushButton*>> groups;
            for (QPushButton* b : frame->findChildren<QPushButton*>()) {
                if (b->isCheckable() && b->isVisible())
                    groups[b->parentWidget()].push_back(b);
            }
            for (const auto& [parent, buttons] : groups) {
                QPushButton* on = nullptr;
                QPushButton* off = nullptr;
                for (QPushButton* b : buttons)
                    (b->isChecked() ? on : off) = b;
                if (!on || !off)
                    continue;
                ++rows;
                EXPECT_GT(distance(meanColour(on), meanColour(off)), 60)
                    << kind.name << (dark ? " (dark): " : " (light): ") << plainName(on).toStdString() << " and "
                    << plainName(off).toStdString();
            }
            closeAll();
        }
    }
    applyTheme(false);
    EXPECT_GE(rows, 4);
}

// In every dialog and sheet, a button that declines does not look like the action it declines: they differ
// in their fill (one filled, one not) or in the colour of their caption.
TEST_F(DesktopRulesTest, DecliningDoesNotLookLikeTheAction)
{
    applyTheme(false);
    int pairs = 0;
    for (const Kind& kind : kinds()) {
        QDialog* frame = open(kind);
        if (!frame)
            continue;
        QPushButton* action = nullptr;
        std::vector<QPushButton*> declining;
        for (QPushButton* b : panelOf(frame)->findChildren<QPushButton*>()) {
            if (!b->isVisible())
                continue;
            if (b->isDefault())
                action = b;
            else if (declines(b))
                declining.push_back(b);
        }
        for (QPushButton* b : action ? declining : std::vector<QPushButton*>{}) {
            ++pairs;
            const ButtonLook a = lookOf(action);
            const ButtonLook d = lookOf(b);
            EXPECT_TRUE(distance(a.fill, d.fill) > 60 || distance(a.ink, d.ink) > 60)
                << kind.name << ": " << plainName(b).toStdString() << " looks like " << plainName(action).toStdString();
        }
        closeAll();
    }
    EXPECT_GE(pairs, 10);
}

// With a light brand colour, what is written or drawn on that colour (buttons, chips, the selected menu
// entry, the shop's cart) reads on it, on every page, on the home page and in every dialog and sheet.
TEST_F(DesktopRulesTest, WhatSitsOnALightBrandColourReads)
{
    const QColor brand(0xFF, 0xD5, 0x4F);
    theme->setColor(brand);
    applyTheme(false);
    const auto restore = qScopeGuard([this] {
        theme->setColor(ThemeProvider::defaultPrimaryColor());
        applyTheme(false);
    });
    const auto expectReadable = [&](const QString& where, QWidget* root, const QImage& shot) {
        const QStringList found = unreadableOn(brand, root, shot);
        EXPECT_TRUE(found.isEmpty()) << where.toStdString() << ": " << found.join(QStringLiteral(", ")).toStdString();
    };
    const int pages = pushEachPage([&](const QString& key, QWidget* screen) {
        QTest::qWait(100);
        expectReadable(key, screen, window->grab().toImage());
    });
    EXPECT_GT(pages, 40);
    if (StorefrontScreen* screen = shop()) {
        QTest::qWait(100);
        expectReadable(QStringLiteral("storefront"), screen, window->grab().toImage());
    }
    closeAll();
    for (const Kind& kind : kinds()) {
        QDialog* frame = open(kind);
        if (!frame)
            continue;
        expectReadable(QString::fromLatin1(kind.name), frame, frame->grab().toImage());
        closeAll();
    }
    // Last: the home page fetches the tenant's configuration again, whose own colour then takes over.
    auto* shell = new DashboardScreen;
    nav->push(shell);
    QTest::qWait(300);
    expectReadable(QStringLiteral("home"), shell, window->grab().toImage());
}

// Texts drawn in the brand colour read on the bar they sit on, whatever the brand: the bottom bar's chosen
// entry and the sync strip's "Sync now", for a near-white, a light and a mid-blue brand, light and dark.
TEST_F(DesktopRulesTest, TextsInTheBrandColourRead)
{
    const auto restore = qScopeGuard([this] {
        theme->setColor(ThemeProvider::defaultPrimaryColor());
        applyTheme(false);
    });
    const SduiIconRegistry::Icon home{0xe88a};
    for (const QColor& brand : {QColor(0xFA, 0xFA, 0xF5), QColor(0xFF, 0xD5, 0x4F), QColor(0x15, 0x65, 0xC0),
                                ThemeProvider::defaultPrimaryColor()}) {
        for (const bool dark : {false, true}) {
            theme->setColor(brand);
            applyTheme(dark);
            const std::string where = brand.name().toStdString() + (dark ? " on the dark theme" : " on the light theme");

            FloatingBottomBar bar({{home, QStringLiteral("Home"), true, {}}}, {{home, QStringLiteral("Sales"), false, {}}}, home,
                                  {}, brand);
            bar.resize(600, 80);
            bar.show();
            QApplication::processEvents();
            auto* chip = bar.findChild<DockChip*>();
            ASSERT_NE(chip, nullptr);
            ASSERT_TRUE(chip->isSelected());
            const QImage chipShot = chip->grab().toImage();
            const QColor chipGround = chipShot.pixelColor(3, chipShot.height() / 2);
            EXPECT_GE(strongestContrast(chipShot, chipShot.rect(), chipGround), 4.0) << where << ": the chosen entry";

            DesktopStatusBar strip;
            strip.setInputs({.state = SyncState::online, .onSyncNow = [] {}});
            strip.resize(900, DesktopStatusBar::height);
            strip.show();
            QApplication::processEvents();
            auto* syncNow = strip.findChild<QPushButton*>(QStringLiteral("syncNowButton"));
            ASSERT_NE(syncNow, nullptr);
            ASSERT_TRUE(syncNow->isVisible());
            const QImage stripShot = strip.grab().toImage();
            EXPECT_GE(strongestContrast(stripShot, syncNow->geometry(), stripShot.pixelColor(1, 1)), 4.0)
                << where << ": \"Sync now\"";
        }
    }
}

// A page's back arrow reads on its bar after the theme changes under the open page, either way, and on a
// right-to-left page it points to the right, the way back.
TEST_F(DesktopRulesTest, BackArrowsFollowTheThemeAndPointTheWayBack)
{
    bool dark = false;
    applyTheme(dark);
    const auto restore = qScopeGuard([this] {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        applyTheme(false);
    });
    int arrows = 0;
    pushEachPage([&](const QString& key, QWidget* screen) {
        QAbstractButton* back = AppNavigator::backControlOf(screen);
        if (!back || !back->isVisible())
            return;
        ++arrows;
        const auto area = [&] { return QRect(back->mapTo(window.get(), QPoint(0, 0)), back->size()); };
        dark = !dark;
        applyTheme(dark);
        QApplication::processEvents();
        QImage shot = window->grab().toImage();
        const QColor bar = shot.pixelColor(area().topLeft() + QPoint(1, 1));
        EXPECT_GE(strongestContrast(shot, area(), bar), 3.0) << key.toStdString() << (dark ? " (to dark)" : " (to light)");
        EXPECT_TRUE(pointsLeft(shot, area(), bar)) << key.toStdString();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        QApplication::processEvents();
        shot = window->grab().toImage();
        EXPECT_FALSE(pointsLeft(shot, area(), bar)) << key.toStdString() << " (right to left)";
        QApplication::setLayoutDirection(Qt::LeftToRight);
    });
    EXPECT_GT(arrows, 30);
}

// Every page a menu entry or a key opens has its back control; Esc, Alt+Left, Backspace and the mouse's back
// button leave it; the storefront among them, on its failure view as well.
TEST_F(DesktopRulesTest, EveryPushedPageCanBeLeft)
{
    const int pages = pushEachPage([&](const QString& key, QWidget* screen) {
        const std::string type = screen->metaObject()->className();
        QAbstractButton* back = AppNavigator::backControlOf(screen);
        EXPECT_NE(back, nullptr) << key.toStdString() << " (" << type << ") has no back control";
        const int depth = nav->depth();
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && focused->window() == window.get() ? focused : window.get(), Qt::Key_Escape);
        EXPECT_EQ(nav->depth(), depth - 1) << key.toStdString() << ": Esc";
    });
    EXPECT_GT(pages, 40);

    // The other ways back, on the storefront's failure view.
    server.route("GET", QStringLiteral("/api/storefront/catalog"),
                 testserver::ServerReply::json(json::Object{{"success", false}, {"message", "Down"}}, 503));
    for (int way = 0; way < 3; ++way) {
        auto* shop = new StorefrontScreen;
        nav->push(shop);
        QApplication::processEvents();
        const int depth = nav->depth();
        if (way == 0)
            QTest::keyClick(window.get(), Qt::Key_Left, Qt::AltModifier);
        else if (way == 1)
            QTest::keyClick(window.get(), Qt::Key_Backspace);
        else
            QTest::mouseClick(shop, Qt::BackButton);
        EXPECT_EQ(nav->depth(), depth - 1) << way;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Alt+Left and the Back key mean nothing but "back": they leave a page wherever the focus is, also in the
// storefront's product grid, which takes the arrow keys to move between products, and in its search field.
TEST_F(DesktopRulesTest, TheBackKeysLeaveAPageWhereverTheFocusIs)
{
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Back}) {
        for (const bool inGrid : {true, false}) {
            StorefrontScreen* screen = shop();
            ASSERT_NE(screen, nullptr);
            QWidget* target = nullptr;
            if (inGrid) {
                auto* grid = screen->findChild<QListView*>(QStringLiteral("storefrontGrid"));
                ASSERT_NE(grid, nullptr);
                ASSERT_GT(grid->model()->rowCount(), 1);
                // Off its first product, so that the grid has somewhere to move to.
                grid->setCurrentIndex(grid->model()->index(1, 0));
                target = grid;
            } else {
                target = screen->findChild<QLineEdit*>(QStringLiteral("storefrontSearch"));
                ASSERT_NE(target, nullptr);
            }
            target->setFocus();
            const int depth = nav->depth();
            press(window.get(), key, key == Qt::Key_Left ? Qt::AltModifier : Qt::NoModifier);
            EXPECT_EQ(nav->depth(), depth - 1) << (inGrid ? "grid" : "search") << ", key " << key;
            if (nav->depth() == depth)
                nav->pop();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Back on the home page from a page its menu opened, the menu highlights Home, the page now shown.
TEST_F(DesktopRulesTest, GoingBackHighlightsThePageShown)
{
    auto* shell = new DashboardScreen;
    nav->resetTo(shell);
    QApplication::processEvents();
    const std::vector<FeatureTile> features = shell->features();
    int taxes = -1;
    for (size_t i = 0; i < features.size(); ++i)
        taxes = features[i].key == u"taxes" ? int(i) + 1 : taxes;
    ASSERT_GT(taxes, 0);
    shell->onDockItemSelected(taxes);
    EXPECT_EQ(shell->selectedKey(), QStringLiteral("taxes"));
    ASSERT_EQ(nav->depth(), 2);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_EQ(shell->selectedIndex(), 0);
    EXPECT_EQ(shell->selectedKey(), QStringLiteral("home"));
}

// The demo tenant's menu holds every screen a tenant can reach, in every business mode the demo offers.
TEST_F(DesktopRulesTest, TheDemoReachesEveryScreen)
{
    const QStringList wanted{QStringLiteral("floor_plan"),        QStringLiteral("kitchen_display"),
                             QStringLiteral("restaurant_pos"),    QStringLiteral("document_templates"),
                             QStringLiteral("printer_setup"),     QStringLiteral("service_orders"),
                             QStringLiteral("storefront"),        QStringLiteral("store_domain"),
                             QStringLiteral("settings_reviews"),  QStringLiteral("store_inquiries"),
                             QStringLiteral("catalog"),           QStringLiteral("staff_attendance"),
                             QStringLiteral("taxes"),             QStringLiteral("storefront_menus"),
                             QStringLiteral("chat_messages"),     QStringLiteral("pos")};
    for (const QString& mode : {QStringLiteral("retail"), QStringLiteral("restaurant"), QStringLiteral("auto_repair")}) {
        testserver::DemoTenant::Options options;
        options.businessMode = mode;
        testserver::MerkaTestServer other;
        testserver::DemoTenant tenant(options);
        tenant.install(other);
        const quint16 port = other.start(0);
        ASSERT_NE(port, 0);
        api->baseUrl = other.baseUrl();
        ASSERT_TRUE(run(auth->login(QString(), tenant.ownerLogin(), tenant.ownerPassword())));
        run(providers->bootstrap().refresh(QStringLiteral("en"), *api));
        auto* shell = new DashboardScreen;
        nav->resetTo(shell);
        QStringList keys;
        for (const FeatureTile& tile : shell->features())
            keys << tile.key;
        for (const QString& key : wanted)
            EXPECT_TRUE(keys.contains(key)) << mode.toStdString() << " lacks " << key.toStdString();
        nav->resetTo(new QWidget);
    }
}

// Pictures of the dialogs, sheets and pages these rules were mended on, at both sizes in both themes.
TEST_F(DesktopRulesTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    const QStringList dialogs{QStringLiteral("paymentMethod"), QStringLiteral("commission"),  QStringLiteral("splitPayment"),
                              QStringLiteral("quotation"),     QStringLiteral("customerPicker"), QStringLiteral("productPicker"),
                              QStringLiteral("productForm"),   QStringLiteral("settleBill"),  QStringLiteral("taxRule"),
                              QStringLiteral("finalizeConsignment"), QStringLiteral("loyaltyCode"),
                              QStringLiteral("itemCustomization"), QStringLiteral("discount"), QStringLiteral("adjustStock"),
                              QStringLiteral("quickAddCustomer"), QStringLiteral("confirm"),
                              QStringLiteral("brandForm"), QStringLiteral("shopVerification"),
                              QStringLiteral("openRegister"), QStringLiteral("closeRegister"),
                              QStringLiteral("cashMovement"), QStringLiteral("shopCart")};
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            QApplication::processEvents();
            const QString suffix = QStringLiteral("_%1_%2x%3").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                       .arg(size.width()).arg(size.height());
            for (const QString& name : dialogs) {
                QDialog* frame = open(kindNamed(name.toLatin1().constData()));
                if (!frame)
                    continue;
                QTest::qWait(250);
                screenshots::saveWithDialogs(window.get(), QStringLiteral("rules_") + name + suffix);
                closeAll();
            }
            // Pages: the storefront with its way back, the service orders' chips, a server page's tabs.
            for (const char* key : {"storefront", "service_orders", "settings_reviews"}) {
                QWidget* screen = QString::fromLatin1(key) == u"service_orders"
                                      ? static_cast<QWidget*>(new ServiceOrdersScreen)
                                      : SduiComponentRegistry::instance().resolve(QString::fromLatin1(key))(page);
                nav->push(screen);
                QTest::qWait(600);
                screenshots::save(window.get(), QStringLiteral("rules_page_") + QString::fromLatin1(key) + suffix);
                nav->pop();
            }
            auto* tabs = new DynamicSchemaPage({.route = QStringLiteral("/api/tenant/views/sample-tabs"), .title = QStringLiteral("Tabs")});
            nav->push(tabs);
            QTest::qWait(600);
            screenshots::save(window.get(), QStringLiteral("rules_page_tabs") + suffix);
            nav->pop();
            auto* shell = new DashboardScreen;
            nav->push(shell);
            QTest::qWait(800);
            screenshots::save(window.get(), QStringLiteral("rules_page_home") + suffix);
            nav->pop();
        }
    }
    applyTheme(false);
}

// Pictures of what was mended in the look: the open register's card, the finalize dialog with its drop-down
// open, the shop's sign-in sheet, the due date picker and the storefront on a light brand colour, at both
// sizes, in both themes, in English and Arabic.
TEST_F(DesktopRulesTest, LookScreenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    run(registers->openRegister(100.0, QString()));
    // The window with every other visible window (dialogs, drop-down lists) drawn where it stands.
    const auto saveAll = [this](const QString& name) {
        QPixmap picture = window->grab();
        QPainter painter(&picture);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != window.get() && top->isVisible() && top->isWindow())
                painter.drawPixmap(top->geometry().topLeft() - window->geometry().topLeft(), top->grab());
        }
        painter.end();
        QDir().mkpath(screenshots::directory());
        picture.save(QDir(screenshots::directory()).filePath(name + QStringLiteral(".png")));
    };
    const auto restore = qScopeGuard([this] {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("en")));
        theme->setColor(ThemeProvider::defaultPrimaryColor());
        applyTheme(false);
    });
    for (const bool arabic : {false, true}) {
        AppLocalizations::setCurrent(AppLocalizations::forLanguage(arabic ? QStringLiteral("ar") : QStringLiteral("en")));
        QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        for (const bool dark : {false, true}) {
            applyTheme(dark);
            for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
                window->resize(size);
                QApplication::processEvents();
                const QString suffix = QStringLiteral("_%1_%2_%3x%4")
                                           .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en"),
                                                dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                           .arg(size.width())
                                           .arg(size.height());
                nav->push(new CashRegisterScreen);
                QTest::qWait(600);
                saveAll(QStringLiteral("look_register") + suffix);
                nav->pop();
                for (const char* name : {"finalizeConsignment", "shopSignIn", "dueDate"}) {
                    if (!open(kindNamed(name)))
                        continue;
                    QTest::qWait(250);
                    if (auto* combo = openSheet<QComboBox>()) {
                        combo->showPopup();
                        QTest::qWait(250);
                    }
                    saveAll(QStringLiteral("look_") + QString::fromLatin1(name) + suffix);
                    closeAll();
                }
            }
        }
    }
    theme->setColor(QColor(0xFF, 0xD5, 0x4F));
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        window->resize(1280, 800);
        if (StorefrontScreen* screen = shop()) {
            QTest::qWait(300);
            saveAll(QStringLiteral("look_brand_storefront_%1").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
        closeAll();
        auto* shell = new DashboardScreen;
        nav->push(shell);
        QTest::qWait(600);
        saveAll(QStringLiteral("look_brand_home_%1").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        nav->pop();
    }
}

} // namespace

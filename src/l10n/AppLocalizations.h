#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// The client's own interface texts in the current language.
//
// An AppLocalizations is an immutable value made for one language code (forLanguage). Each text is looked
// up, in this order, in the override store (l10n::TranslationsCache) of that language, in the built-in table
// of the language, in the server-delivered strings and then the landing table of that language
// (LandingTranslations::tr), then among the few shell texts the language tables leave to the server
// (AppLocalizationsTable::lastResortRows), and last in the English table; a key no table holds comes back
// as itself.
// A language without a built-in table (Bengali, Korean, ...) starts from the English table under its own
// code, so only keys missing from English reach its server strings.
//
// The process holds one current instance: screens read AppLocalizations::current() when they render, and
// the language holder replaces it with setCurrent(forLanguage(code)) on every language change and then
// notifies, upon which the screens render again. Until then current() is English.
class AppLocalizations {
public:
    // English, as used when no language was chosen.
    AppLocalizations();

    // The texts of a language. The code may carry a region or script ("pt-BR", "zh_Hans"); only its
    // language part counts, in canonical form ("in" reads as "id", "iw" as "he").
    static AppLocalizations forLanguage(const QString& code);

    static AppLocalizations current();
    static void setCurrent(const AppLocalizations& localizations);

    // The language part of the locale these texts were made for.
    const QString& languageCode() const { return languageCode_; }

    // Any key, including keys no built-in table holds: the lookup above, except that a key the English
    // table lacks gives the fallback when one is given (else the key). Screens pass their English wording
    // as the fallback; server menu labels pass the label as both key and fallback.
    QString text(const QString& key, const std::optional<QString>& fallback = std::nullopt) const;

    // The languages with a built-in table, English first.
    static const QStringList& tableLanguages();
    // Every key of the English table, in table order.
    static const QStringList& keys();
    // The keys that exist in the English table only.
    static const QStringList& englishOnlyKeys();
    // The entry of a built-in table, none when that table lacks the key or the language has no table.
    static std::optional<QString> builtIn(const QString& language, const QString& key);
    // The client's own translation of a text it leaves to the server (AppLocalizationsTable::lastResortRows),
    // none for English, for a language without one, and for any other key.
    static std::optional<QString> lastResort(const QString& language, const QString& key);

    // One accessor per key.
    QString required() const { return s(QStringLiteral("required")); }
    QString cancel() const { return s(QStringLiteral("cancel")); }
    QString serverAddress() const { return s(QStringLiteral("serverAddress")); }
    QString signOut() const { return s(QStringLiteral("signOut")); }
    QString signOutConfirmTitle() const { return s(QStringLiteral("signOutConfirmTitle")); }
    QString signOutConfirmBody() const { return s(QStringLiteral("signOutConfirmBody")); }
    QString changePassword() const { return s(QStringLiteral("changePassword")); }
    QString switchStore() const { return s(QStringLiteral("switchStore")); }
    QString demoMode() const { return s(QStringLiteral("demoMode")); }
    QString tabNavigationMenu() const { return s(QStringLiteral("tabNavigationMenu")); }
    QString navMenuDescription() const { return s(QStringLiteral("navMenuDescription")); }
    QString navMenuSectionOrderHint() const { return s(QStringLiteral("navMenuSectionOrderHint")); }
    QString navMenuSaved() const { return s(QStringLiteral("navMenuSaved")); }
    QString timezoneSectionTitle() const { return s(QStringLiteral("timezoneSectionTitle")); }
    QString timezoneSectionDescription() const { return s(QStringLiteral("timezoneSectionDescription")); }
    QString timezoneManualOverride() const { return s(QStringLiteral("timezoneManualOverride")); }
    QString timezoneUseCountryDefault(const QString& zone) const;
    QString signIn() const { return s(QStringLiteral("signIn")); }
    QString emailOrLogin() const { return s(QStringLiteral("emailOrLogin")); }
    QString password() const { return s(QStringLiteral("password")); }
    QString storeAccountIdOptional() const { return s(QStringLiteral("storeAccountIdOptional")); }
    QString iHaveAccountId() const { return s(QStringLiteral("iHaveAccountId")); }
    QString noStoreYetPrompt() const { return s(QStringLiteral("noStoreYetPrompt")); }
    QString createOne() const { return s(QStringLiteral("createOne")); }
    QString refresh() const { return s(QStringLiteral("refresh")); }
    QString todaysSales() const { return s(QStringLiteral("todaysSales")); }
    QString ordersToday() const { return s(QStringLiteral("ordersToday")); }
    QString avgOrder() const { return s(QStringLiteral("avgOrder")); }
    QString revenueTrend() const { return s(QStringLiteral("revenueTrend")); }
    QString topSelling() const { return s(QStringLiteral("topSelling")); }
    QString settingsTitle() const { return s(QStringLiteral("settingsTitle")); }
    QString tabProfile() const { return s(QStringLiteral("tabProfile")); }
    QString tabReceipts() const { return s(QStringLiteral("tabReceipts")); }
    QString tabFinancial() const { return s(QStringLiteral("tabFinancial")); }
    QString tabNotifications() const { return s(QStringLiteral("tabNotifications")); }
    QString storeName() const { return s(QStringLiteral("storeName")); }
    QString tradeName() const { return s(QStringLiteral("tradeName")); }
    QString gstin() const { return s(QStringLiteral("gstin")); }
    QString taxId() const { return s(QStringLiteral("taxId")); }
    QString manageTaxRules() const { return s(QStringLiteral("manageTaxRules")); }
    QString email() const { return s(QStringLiteral("email")); }
    QString phone() const { return s(QStringLiteral("phone")); }
    QString website() const { return s(QStringLiteral("website")); }
    QString address() const { return s(QStringLiteral("address")); }
    QString city() const { return s(QStringLiteral("city")); }
    QString state() const { return s(QStringLiteral("state")); }
    QString postalCode() const { return s(QStringLiteral("postalCode")); }
    QString country() const { return s(QStringLiteral("country")); }
    QString countryOther() const { return s(QStringLiteral("countryOther")); }
    QString countryCodeIso2() const { return s(QStringLiteral("countryCodeIso2")); }
    QString defaultCommissionRate() const { return s(QStringLiteral("defaultCommissionRate")); }
    QString type() const { return s(QStringLiteral("type")); }
    QString commissionPercentage() const { return s(QStringLiteral("commissionPercentage")); }
    QString commissionFixed() const { return s(QStringLiteral("commissionFixed")); }
    QString brandColor() const { return s(QStringLiteral("brandColor")); }
    QString brandColorDescription() const { return s(QStringLiteral("brandColorDescription")); }
    QString customHex() const { return s(QStringLiteral("customHex")); }
    QString branding() const { return s(QStringLiteral("branding")); }
    QString brandingDescription() const { return s(QStringLiteral("brandingDescription")); }
    QString logo() const { return s(QStringLiteral("logo")); }
    QString favicon() const { return s(QStringLiteral("favicon")); }
    QString drawerCoverImage() const { return s(QStringLiteral("drawerCoverImage")); }
    QString saveProfile() const { return s(QStringLiteral("saveProfile")); }
    QString profileSaved() const { return s(QStringLiteral("profileSaved")); }
    QString storeNameRequired() const { return s(QStringLiteral("storeNameRequired")); }
    QString camera() const { return s(QStringLiteral("camera")); }
    QString gallery() const { return s(QStringLiteral("gallery")); }
    QString remove() const { return s(QStringLiteral("remove")); }
    QString searchProductsHint() const { return s(QStringLiteral("searchProductsHint")); }
    QString scanBarcode() const { return s(QStringLiteral("scanBarcode")); }
    QString registerClosedBanner() const { return s(QStringLiteral("registerClosedBanner")); }
    QString registerOptionalBanner() const { return s(QStringLiteral("registerOptionalBanner")); }
    QString open() const { return s(QStringLiteral("open")); }
    QString saleCompleted() const { return s(QStringLiteral("saleCompleted")); }
    QString saleQueuedOffline() const { return s(QStringLiteral("saleQueuedOffline")); }
    QString syncNow() const { return s(QStringLiteral("syncNow")); }
    QString syncing() const { return s(QStringLiteral("syncing")); }
    QString syncStatusTitle() const { return s(QStringLiteral("syncStatusTitle")); }
    QString syncNeverRun() const { return s(QStringLiteral("syncNeverRun")); }
    QString unsyncedSalesCount(int n) const;
    QString lastSyncedAt(const QString& when) const;
    QString syncCompleted() const { return s(QStringLiteral("syncCompleted")); }
    QString menu() const { return s(QStringLiteral("menu")); }
    QString tabAppearance() const { return s(QStringLiteral("tabAppearance")); }
    QString navDockTitle() const { return s(QStringLiteral("navDockTitle")); }
    QString navDockDescription() const { return s(QStringLiteral("navDockDescription")); }
    QString navDockLeft() const { return s(QStringLiteral("navDockLeft")); }
    QString navDockTop() const { return s(QStringLiteral("navDockTop")); }
    QString navDockRight() const { return s(QStringLiteral("navDockRight")); }
    QString navDockBottom() const { return s(QStringLiteral("navDockBottom")); }
    QString navHome() const { return s(QStringLiteral("navHome")); }
    QString featurePos() const { return s(QStringLiteral("featurePos")); }
    QString featureKitchenDisplay() const { return s(QStringLiteral("featureKitchenDisplay")); }
    QString featureSales() const { return s(QStringLiteral("featureSales")); }
    QString featureQuotations() const { return s(QStringLiteral("featureQuotations")); }
    QString featureInventory() const { return s(QStringLiteral("featureInventory")); }
    QString featureCustomers() const { return s(QStringLiteral("featureCustomers")); }
    QString featureCashRegister() const { return s(QStringLiteral("featureCashRegister")); }
    QString featurePayables() const { return s(QStringLiteral("featurePayables")); }
    QString featureDueReceivables() const { return s(QStringLiteral("featureDueReceivables")); }
    QString featureConsignments() const { return s(QStringLiteral("featureConsignments")); }
    QString featureServiceOrders() const { return s(QStringLiteral("featureServiceOrders")); }
    QString featureSalesTargets() const { return s(QStringLiteral("featureSalesTargets")); }
    QString featureReports() const { return s(QStringLiteral("featureReports")); }
    QString featureTaxes() const { return s(QStringLiteral("featureTaxes")); }
    QString featureAnalytics() const { return s(QStringLiteral("featureAnalytics")); }
    QString featureStaff() const { return s(QStringLiteral("featureStaff")); }
    QString featureOnlineCatalog() const { return s(QStringLiteral("featureOnlineCatalog")); }
    QString featureLanguages() const { return s(QStringLiteral("featureLanguages")); }
    QString featureDevices() const { return s(QStringLiteral("featureDevices")); }
    QString featureSettings() const { return s(QStringLiteral("featureSettings")); }
    QString featureRestaurantPos() const { return s(QStringLiteral("featureRestaurantPos")); }
    QString featureFloorPlan() const { return s(QStringLiteral("featureFloorPlan")); }
    QString featureDiningHistory() const { return s(QStringLiteral("featureDiningHistory")); }
    QString featureAccountsReceivable() const { return s(QStringLiteral("featureAccountsReceivable")); }
    QString featureAccountsPayable() const { return s(QStringLiteral("featureAccountsPayable")); }
    QString featureReportsAnalytics() const { return s(QStringLiteral("featureReportsAnalytics")); }
    QString featureMenuDishes() const { return s(QStringLiteral("featureMenuDishes")); }
    QString featureCategories() const { return s(QStringLiteral("featureCategories")); }
    QString featureBrands() const { return s(QStringLiteral("featureBrands")); }
    QString featureUnits() const { return s(QStringLiteral("featureUnits")); }
    QString featureSuppliers() const { return s(QStringLiteral("featureSuppliers")); }
    QString featureFoodSuppliers() const { return s(QStringLiteral("featureFoodSuppliers")); }
    QString featureGuestDirectory() const { return s(QStringLiteral("featureGuestDirectory")); }
    QString navHeaderRestaurantOperations() const { return s(QStringLiteral("navHeaderRestaurantOperations")); }
    QString navHeaderOrdersCash() const { return s(QStringLiteral("navHeaderOrdersCash")); }
    QString navHeaderFinancialManagement() const { return s(QStringLiteral("navHeaderFinancialManagement")); }
    QString navHeaderKitchenMenuCatalog() const { return s(QStringLiteral("navHeaderKitchenMenuCatalog")); }
    QString navHeaderAdministration() const { return s(QStringLiteral("navHeaderAdministration")); }
    QString navHeaderCashierSales() const { return s(QStringLiteral("navHeaderCashierSales")); }
    QString navHeaderProductsInventory() const { return s(QStringLiteral("navHeaderProductsInventory")); }
    QString restaurantPosStartOrder() const { return s(QStringLiteral("restaurantPosStartOrder")); }
    QString restaurantPosSubtitle() const { return s(QStringLiteral("restaurantPosSubtitle")); }
    QString restaurantPosDineIn() const { return s(QStringLiteral("restaurantPosDineIn")); }
    QString restaurantPosDineInSubtitle() const { return s(QStringLiteral("restaurantPosDineInSubtitle")); }
    QString restaurantPosTakeaway() const { return s(QStringLiteral("restaurantPosTakeaway")); }
    QString restaurantPosTakeawaySubtitle() const { return s(QStringLiteral("restaurantPosTakeawaySubtitle")); }
    QString restaurantPosDelivery() const { return s(QStringLiteral("restaurantPosDelivery")); }
    QString restaurantPosDeliverySubtitle() const { return s(QStringLiteral("restaurantPosDeliverySubtitle")); }
    QString orderCart() const { return s(QStringLiteral("orderCart")); }
    QString clearCart() const { return s(QStringLiteral("clearCart")); }
    QString cartEmptyTitle() const { return s(QStringLiteral("cartEmptyTitle")); }
    QString cartEmptySubtitle() const { return s(QStringLiteral("cartEmptySubtitle")); }
    QString holdCurrentCart() const { return s(QStringLiteral("holdCurrentCart")); }
    QString cartPutOnHold() const { return s(QStringLiteral("cartPutOnHold")); }
    QString noHeldOrders() const { return s(QStringLiteral("noHeldOrders")); }
    QString resume() const { return s(QStringLiteral("resume")); }
    QString addCustomer() const { return s(QStringLiteral("addCustomer")); }
    QString hold() const { return s(QStringLiteral("hold")); }
    QString note() const { return s(QStringLiteral("note")); }
    QString noteChecked() const { return s(QStringLiteral("noteChecked")); }
    QString discount() const { return s(QStringLiteral("discount")); }
    QString discountChecked() const { return s(QStringLiteral("discountChecked")); }
    QString paymentMethod() const { return s(QStringLiteral("paymentMethod")); }
    QString subtotal() const { return s(QStringLiteral("subtotal")); }
    QString grandTotal() const { return s(QStringLiteral("grandTotal")); }
    QString cgst() const { return s(QStringLiteral("cgst")); }
    QString sgst() const { return s(QStringLiteral("sgst")); }
    QString itemsCountBadge(int n) const;
    QString heldOrdersTitle(int n) const;
    QString heldChip(int n) const;
    QString heldCartSubtitle(int n, const QString& total) const;
    QString completeSaleButton(const QString& amount) const;
    QString lowStockWarning(int n) const;
    QString unsyncedChangesCount(int n) const;
    QString unsyncedSalesAndChangesCount(int sales, int changes) const;
    QString synced() const { return s(QStringLiteral("synced")); }
    QString syncOnline() const { return s(QStringLiteral("syncOnline")); }
    QString syncOffline() const { return s(QStringLiteral("syncOffline")); }
    QString syncFailed() const { return s(QStringLiteral("syncFailed")); }
    QString syncNeedsAttention() const { return s(QStringLiteral("syncNeedsAttention")); }
    QString timeJustNow() const { return s(QStringLiteral("timeJustNow")); }
    QString openingFloat() const { return s(QStringLiteral("openingFloat")); }
    QString salesThisShift() const { return s(QStringLiteral("salesThisShift")); }
    QString cashIn() const { return s(QStringLiteral("cashIn")); }
    QString cashOut() const { return s(QStringLiteral("cashOut")); }
    QString expectedCash() const { return s(QStringLiteral("expectedCash")); }
    QString history() const { return s(QStringLiteral("history")); }
    QString noRegisterOpen() const { return s(QStringLiteral("noRegisterOpen")); }
    QString couldNotLoadCashRegister() const { return s(QStringLiteral("couldNotLoadCashRegister")); }
    QString openRegister() const { return s(QStringLiteral("openRegister")); }
    QString closeRegister() const { return s(QStringLiteral("closeRegister")); }
    QString couldNotLoadLanguages() const { return s(QStringLiteral("couldNotLoadLanguages")); }
    QString storeLanguageUpdated() const { return s(QStringLiteral("storeLanguageUpdated")); }
    QString languagesNote() const { return s(QStringLiteral("languagesNote")); }
    QString counterSaleSignInFirst() const { return s(QStringLiteral("counterSaleSignInFirst")); }
    QString all() const { return s(QStringLiteral("all")); }
    QString heldOrders() const { return s(QStringLiteral("heldOrders")); }
    QString viewCart() const { return s(QStringLiteral("viewCart")); }
    QString noProductsFound() const { return s(QStringLiteral("noProductsFound")); }
    QString couldNotLoadProducts() const { return s(QStringLiteral("couldNotLoadProducts")); }
    QString splitPayment() const { return s(QStringLiteral("splitPayment")); }
    QString amountPaid() const { return s(QStringLiteral("amountPaid")); }
    QString amountPaidNow() const { return s(QStringLiteral("amountPaidNow")); }
    QString fullAmount() const { return s(QStringLiteral("fullAmount")); }
    QString zeroPayment() const { return s(QStringLiteral("zeroPayment")); }
    QString apply() const { return s(QStringLiteral("apply")); }
    QString linkedRepairTicket() const { return s(QStringLiteral("linkedRepairTicket")); }
    QString attachDoctorRxDetails() const { return s(QStringLiteral("attachDoctorRxDetails")); }
    QString applyDiscount() const { return s(QStringLiteral("applyDiscount")); }
    QString fixedAmount() const { return s(QStringLiteral("fixedAmount")); }
    QString percentage() const { return s(QStringLiteral("percentage")); }
    QString orderNotes() const { return s(QStringLiteral("orderNotes")); }
    QString orderNotesHint() const { return s(QStringLiteral("orderNotesHint")); }
    QString saveNote() const { return s(QStringLiteral("saveNote")); }
    // "Synced 5m ago": `when` is one of the texts below.
    QString syncedAgo(const QString& when) const;
    QString timeMinutesAgo(qint64 n) const;
    QString timeHoursAgo(qint64 n) const;
    QString timeDaysAgo(qint64 n) const;
    QString syncPendingCount(int n) const;
    QString syncConflictCount(int n) const;
    QString registerOpenBadge(const QString& terminal) const;

    // The page title bar's way back.
    QString back() const { return s(QStringLiteral("back")); }

    // The counter sale's coupon field.
    QString couponHint() const { return s(QStringLiteral("couponHint")); }
    QString removeMarked() const { return s(QStringLiteral("removeMarked")); }
    QString couponRemoved() const { return s(QStringLiteral("couponRemoved")); }
    QString couponInvalid() const { return s(QStringLiteral("couponInvalid")); }
    QString couponWithoutAmount() const { return s(QStringLiteral("couponWithoutAmount")); }
    QString unableToConnect() const { return s(QStringLiteral("unableToConnect")); }
    QString couponAppliedTitle(const QString& code) const;
    QString couponDiscountLine(const QString& amount) const;
    QString couponAppliedMessage(const QString& amount) const;
    QString couponCheckFailed(const QString& error) const;

    // The cart: its lines, totals, pills, hand-off banner and warnings, and the hand-off strip above the catalog.
    QString tax() const { return s(QStringLiteral("tax")); }
    QString walletDebit() const { return s(QStringLiteral("walletDebit")); }
    QString changeDue() const { return s(QStringLiteral("changeDue")); }
    QString dueBalance() const { return s(QStringLiteral("dueBalance")); }
    QString editSplit() const { return s(QStringLiteral("editSplit")); }
    QString customerNeededForDue() const { return s(QStringLiteral("customerNeededForDue")); }
    QString splitOverpaid() const { return s(QStringLiteral("splitOverpaid")); }
    QString cashShort() const { return s(QStringLiteral("cashShort")); }
    // "Tax (8.875%): +$0.27": the label, the rate as shown, the amount.
    QString cartLineTax(const QString& label, const QString& rate, const QString& amount) const;
    QString pricePerUnit(const QString& price, const QString& unit) const;
    QString rewardPointsRow(qint64 points) const;
    QString couponRow(const QString& code) const;
    QString remainingVia(const QString& method) const;
    QString splitPill(int rows) const;
    QString paidPill(const QString& amount) const;
    QString splitSummaryTitle(int rows) const;
    QString handoffTicket(const QString& number) const;
    QString handoffRx(const QString& number) const;
    QString handoffNumber(const QString& number) const;
    QString handoffCustomerLinked(const QString& name) const;
    QString handoffDoctor(const QString& name) const;
    QString handoffRegistration(const QString& number) const;

    // The cart's payment sections: cash tendered, the due box, loyalty points, the store wallet, bank details.
    QString cashTenderedByCustomer() const { return s(QStringLiteral("cashTenderedByCustomer")); }
    QString changeDueToCustomer() const { return s(QStringLiteral("changeDueToCustomer")); }
    QString exactAmount() const { return s(QStringLiteral("exactAmount")); }
    QString cashTenderedForRemaining() const { return s(QStringLiteral("cashTenderedForRemaining")); }
    QString dueBoxTitle() const { return s(QStringLiteral("dueBoxTitle")); }
    QString redeem() const { return s(QStringLiteral("redeem")); }
    QString walletNeedsCustomer() const { return s(QStringLiteral("walletNeedsCustomer")); }
    QString customerStoreWallet() const { return s(QStringLiteral("customerStoreWallet")); }
    QString walletBalanceAfter() const { return s(QStringLiteral("walletBalanceAfter")); }
    QString walletZeroBalance() const { return s(QStringLiteral("walletZeroBalance")); }
    QString payRemainingVia() const { return s(QStringLiteral("payRemainingVia")); }
    QString walletSufficient() const { return s(QStringLiteral("walletSufficient")); }
    QString accountDetails() const { return s(QStringLiteral("accountDetails")); }
    QString changeAmount(const QString& amount) const;
    QString dueOn(const QString& date) const;
    QString alertAt(const QString& when) const;
    QString pointsCount(qint64 n) const;
    QString pointsBalance(qint64 n) const;
    QString earnsOnSale(const QString& points) const;
    QString pointsApplied(const QString& points, const QString& amount) const;
    QString pointsLeft(const QString& points) const;
    QString pointsNeeded(const QString& points, const QString& minimum) const;
    QString walletAvailable(const QString& amount) const;
    QString walletDue(const QString& amount) const;
    QString walletDeductingFull(const QString& deducted, const QString& remaining) const;

    // The register's Open, Close and Cash in / out sheets.
    QString openCashRegister() const { return s(QStringLiteral("openCashRegister")); }
    QString openingFloatField() const { return s(QStringLiteral("openingFloatField")); }
    QString notesOptional() const { return s(QStringLiteral("notesOptional")); }
    QString closeRegisterZReport() const { return s(QStringLiteral("closeRegisterZReport")); }
    QString countedCash() const { return s(QStringLiteral("countedCash")); }
    QString recordCashIn() const { return s(QStringLiteral("recordCashIn")); }
    QString recordCashOut() const { return s(QStringLiteral("recordCashOut")); }
    QString record() const { return s(QStringLiteral("record")); }
    QString category() const { return s(QStringLiteral("category")); }
    QString amount() const { return s(QStringLiteral("amount")); }
    QString reasonOptional() const { return s(QStringLiteral("reasonOptional")); }
    QString invalidOpeningBalance() const { return s(QStringLiteral("invalidOpeningBalance")); }
    QString invalidCountedAmount() const { return s(QStringLiteral("invalidCountedAmount")); }
    QString invalidAmount() const { return s(QStringLiteral("invalidAmount")); }
    QString registerMetricsUnavailable() const { return s(QStringLiteral("registerMetricsUnavailable")); }
    QString matchesExpectedCash() const { return s(QStringLiteral("matchesExpectedCash")); }
    QString registerClosedMatched() const { return s(QStringLiteral("registerClosedMatched")); }
    QString overBy(const QString& amount) const;
    QString shortBy(const QString& amount) const;
    QString registerClosedOver(const QString& amount) const;
    QString registerClosedShort(const QString& amount) const;

    // The sync strip's error lines and the sync sheet.
    QString syncFileSetAside() const { return s(QStringLiteral("syncFileSetAside")); }
    QString syncDamagedFilesNote() const { return s(QStringLiteral("syncDamagedFilesNote")); }
    QString clear() const { return s(QStringLiteral("clear")); }
    QString syncConflictsNote() const { return s(QStringLiteral("syncConflictsNote")); }
    QString syncConflictRecord() const { return s(QStringLiteral("syncConflictRecord")); }
    QString retryFailed() const { return s(QStringLiteral("retryFailed")); }
    QString syncStepOfflineChanges() const { return s(QStringLiteral("syncStepOfflineChanges")); }
    QString syncStepPull() const { return s(QStringLiteral("syncStepPull")); }
    QString syncStepCatalog() const { return s(QStringLiteral("syncStepCatalog")); }
    QString unknownError() const { return s(QStringLiteral("unknownError")); }
    QString syncPullTimedOut() const { return s(QStringLiteral("syncPullTimedOut")); }
    QString syncItemsRejected(int n) const;
    QString syncFilesSetAside(int n) const;
    QString syncRejectedNotSentAgain(int n) const;
    QString syncConflictsHeading(int n) const;
    QString syncConflictDeleteUndone(const QString& entity) const;
    QString syncConflictEditOverwritten(const QString& entity) const;
    QString serverUnavailableRetry(int status) const;

    // The server connection's own failures.
    QString serverTookTooLong() const { return s(QStringLiteral("serverTookTooLong")); }
    QString serverUnreachable() const { return s(QStringLiteral("serverUnreachable")); }
    QString answerCutShort() const { return s(QStringLiteral("answerCutShort")); }
    QString answerUnreadable() const { return s(QStringLiteral("answerUnreadable")); }

    // The label of a code the server sends where people read it: a business mode ("auto_repair"), a
    // payment method ("bank_transfer") or a restaurant order's service type ("dine_in"), in either case.
    // A code without a text of its own is written out ("tech_services" -> "Tech services").
    QString businessMode(const QString& code) const;
    QString paymentMethodName(const QString& code) const;
    QString serviceType(const QString& code) const;
    // The signed-in user's role as the account menu names it: a role the client knows ("owner", "cashier")
    // by its label in the current language, any other as the server wrote it.
    QString roleName(const QString& role) const;
    // A product's unit as the catalog and the cart write it: the usual units ("pcs", "kg") in the current
    // language, any other as the product gives it.
    QString unitName(const QString& unit) const;
    // A cash movement's reason code ("petty_cash") as the register's sheet lists it ("petty cash").
    QString cashCategory(const QString& code) const;

private:
    using Strings = QHash<QString, QString>;

    AppLocalizations(QString languageCode, const Strings* strings);

    // Overrides, own table, server strings and landing table; none when none of them has a usable text.
    std::optional<QString> lookup(const QString& key) const;
    QString s(const QString& key) const;
    // s(key) with every "{name}" replaced by its value, in the order given.
    QString format(const QString& key, const QList<QPair<QString, QString>>& values) const;
    // The same for a count key with "{n}" (filled first): a count of one takes the language's singular
    // text where it has one.
    QString formatCount(const QString& key, int n, QList<QPair<QString, QString>> values = {}) const;
    // A code and the key of its label.
    struct CodeKey {
        const char* code;
        const char* key;
    };
    // The text of the key `keys` gives the code, none when they give none.
    std::optional<QString> knownCode(const QString& code, std::span<const CodeKey> keys) const;
    // The text of the key `keys` gives the lower-cased code; the code written out when they give none.
    QString codeLabel(const QString& code, std::span<const CodeKey> keys) const;

    QString languageCode_;
    const Strings* strings_;
};

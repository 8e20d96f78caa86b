#include "../PosFixture.h"
#include "support/Eventually.h"
#include "support/ManualTickers.h"
#include "support/Screenshots.h"

#include "core/config/AppTheme.h"
#include "core/config/ThemeProvider.h"
#include "core/utils/CurrencyFormatter.h"
#include "core/utils/Detached.h"
#include "core/utils/TypedAmount.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "features/pos/widgets/AmountPaidDialog.h"
#include "features/pos/widgets/BankDetailsBox.h"
#include "features/pos/widgets/CashPresetRow.h"
#include "features/pos/widgets/CashTenderSection.h"
#include "features/pos/widgets/CouponSection.h"
#include "features/pos/widgets/DueDateBox.h"
#include "features/pos/widgets/DueDatePicker.h"
#include "features/pos/widgets/LoyaltyOtpDialog.h"
#include "features/pos/widgets/LoyaltyRedemptionSection.h"
#include "features/pos/widgets/MoneyField.h"
#include "features/pos/widgets/PaymentMethodBlock.h"
#include "features/pos/widgets/PaymentMethodChip.h"
#include "features/pos/widgets/PointsRedeemDialog.h"
#include "features/pos/widgets/SecondaryCashTenderInput.h"
#include "features/pos/widgets/SplitPaymentEditor.h"
#include "features/pos/widgets/StoreWalletDetailsCard.h"
#include "features/pos/widgets/TotalsRow.h"
#include "l10n/AppLocalizations.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

QCoro::Task<void> verifyInto(QWidget* context, LoyaltyRepository repo, CustomerModel customer, QString purpose,
                             std::shared_ptr<std::optional<bool>> outcome)
{
    const bool verified = co_await LoyaltyOtpDialog::verifyCustomer(context, repo, customer, purpose);
    *outcome = verified;
}

// A stand-in for the cart sheet: the payment and loyalty elements stacked in a scrolling column, with the
// totals the cart engine computes.
class CartSheetStandIn : public QScrollArea {
public:
    CartSheetStandIn(PosProvider& pos, LoyaltyRepository repo, const std::optional<UserModel>& owner)
    {
        setObjectName(QStringLiteral("cartSheetStandIn"));
        setWidgetResizable(true);
        auto* body = new QWidget(this);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(14);
        const QString symbol = QStringLiteral("$");
        const CurrencyFormatter money(symbol);
        column->addWidget(new LoyaltyRedemptionSection(pos, repo, symbol, owner, body));
        column->addWidget(new CouponSection(pos, repo, symbol, body));
        column->addWidget(new PaymentMethodBlock(pos, symbol, pos.paymentMethods(), body));
        column->addWidget(new DueDateBox(pos, body));
        column->addWidget(new TotalsRow(QStringLiteral("Subtotal"), money.format(pos.subtotal()), std::nullopt, false, body));
        column->addWidget(new TotalsRow(QStringLiteral("Tax"), money.format(pos.taxTotal()), std::nullopt, true, body));
        column->addWidget(new TotalsRow(QStringLiteral("Grand Total"), money.format(pos.grandTotal()), std::nullopt,
                                        false, body));
        column->addStretch();
        setWidget(body);
    }
};

class PaymentElementsTest : public PosFixture {
protected:
    void SetUp() override
    {
        PosFixture::SetUp();
        run(pos->loadCatalog());
        repo = std::make_unique<LoyaltyRepository>(*api);
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        column = new QVBoxLayout(window.get());
        window->show();
    }

    void TearDown() override
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != window.get() && qobject_cast<QDialog*>(top))
                top->deleteLater();
        }
        window.reset();
        QApplication::processEvents();
        ThemeProvider::setCurrent(nullptr);
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
        PosFixture::TearDown();
    }

    template <typename W>
    W* place(W* widget)
    {
        column->addWidget(widget);
        return widget;
    }

    // The content of the dialog or sheet open over the window, once it is there.
    template <typename T>
    static T* opened()
    {
        T* found = nullptr;
        eventually([&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* t = top->findChild<T*>(); t && t->isVisible())
                    found = t;
            }
            return found != nullptr;
        });
        return found;
    }

    template <typename T>
    static bool closed()
    {
        return eventually([] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* t = top->findChild<T*>(); t && t->isVisible())
                    return false;
            }
            return true;
        });
    }

    // The shown child of that name (a replaced one may wait for deletion, hidden).
    template <typename T = QWidget>
    static T* shown(QWidget* parent, const QString& name)
    {
        for (T* child : parent->findChildren<T*>(name)) {
            if (!child->isHidden())
                return child;
        }
        return nullptr;
    }

    QString snack() const { return SnackBar::of(window.get())->text(); }

    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    std::unique_ptr<LoyaltyRepository> repo;
    std::unique_ptr<QWidget> window;
    QVBoxLayout* column = nullptr;
};

TEST_F(PaymentElementsTest, CashTenderPresetsAndChangeToTheCent)
{
    add(product("a", 37.5));
    pos->setPaymentMethod(QStringLiteral("cash"));
    auto* block = place(new PaymentMethodBlock(*pos, QStringLiteral("$"), pos->paymentMethods()));
    CashTenderSection* cash = block->cashTender();
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->presets()->labels(), (QStringList{"Exact", "$38.00", "$40.00", "$50.00", "$100.00"}));
    EXPECT_EQ(cash->field()->text(), QStringLiteral("37.50"));
    EXPECT_EQ(cash->changeText(), QStringLiteral("$0.00"));

    type(cash->field()->lineEdit(), QStringLiteral("50"));
    EXPECT_EQ(cash->changeText(), QStringLiteral("$12.50"));
    QTest::keyClicks(cash->field()->lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(cash->field()->error(), TypedAmount::invalidMessage());
    EXPECT_EQ(cash->changeText(), QStringLiteral("$12.50")) << "a typo is not taken as 0 tendered";
    type(cash->field()->lineEdit(), QString());
    EXPECT_EQ(cash->changeText(), QStringLiteral("$0.00"));

    QTest::mouseClick(cash->presets()->findChild<QPushButton*>(QStringLiteral("cashPreset_2")), Qt::LeftButton);
    EXPECT_EQ(cash->field()->text(), QStringLiteral("40.00"));
    EXPECT_DOUBLE_EQ(pos->cashTendered(), 40.0);
    EXPECT_EQ(cash->changeText(), QStringLiteral("$2.50"));
    QTest::mouseClick(cash->presets()->findChild<QPushButton*>(QStringLiteral("cashPreset_0")), Qt::LeftButton);
    EXPECT_EQ(cash->changeText(), QStringLiteral("$0.00"));

    // Another method and back: a fresh section from the cart's values.
    QTest::mouseClick(shown<PaymentMethodChip>(block, QStringLiteral("paymentMethodChip_card")), Qt::LeftButton);
    EXPECT_EQ(block->cashTender(), nullptr);
    QTest::mouseClick(shown<PaymentMethodChip>(block, QStringLiteral("paymentMethodChip_cash")), Qt::LeftButton);
    ASSERT_NE(block->cashTender(), nullptr);
    EXPECT_EQ(block->cashTender()->field()->text(), QStringLiteral("37.50"));
}

TEST_F(PaymentElementsTest, BankTransferShowsItsAccountDetails)
{
    add(product("a", 20));
    auto* block = place(new PaymentMethodBlock(*pos, QStringLiteral("$"), pos->paymentMethods()));
    EXPECT_EQ(block->bankDetails(), nullptr);
    QTest::mouseClick(shown<PaymentMethodChip>(block, QStringLiteral("paymentMethodChip_bank_transfer")),
                      Qt::LeftButton);
    EXPECT_EQ(pos->paymentMethod(), QStringLiteral("bank_transfer"));
    ASSERT_NE(block->bankDetails(), nullptr);
    EXPECT_EQ(block->bankDetails()->rowCount(), 4); // the empty UPI id is left out
    QApplication::processEvents(); // a widget added to a shown parent is shown from the event loop
    EXPECT_TRUE(block->bankDetails()->isVisible());
}

TEST_F(PaymentElementsTest, WalletCardStatesAndTheRestInCash)
{
    add(product("a", 100));
    pos->setCustomer(customer("9", 40.0));
    auto* block = place(new PaymentMethodBlock(*pos, QStringLiteral("$"), pos->paymentMethods()));
    auto* walletChip = shown<PaymentMethodChip>(block, QStringLiteral("paymentMethodChip_wallet"));
    ASSERT_NE(walletChip, nullptr);
    EXPECT_EQ(walletChip->subline(), QStringLiteral("$40.00"));
    QTest::mouseClick(walletChip, Qt::LeftButton);
    StoreWalletDetailsCard* card = block->walletCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->state(), StoreWalletDetailsCard::State::partial);
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("walletDebit"))->text(), QStringLiteral("-$40.00"));
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("walletAfter"))->text(), QStringLiteral("$ 0.00"));
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("walletDueBadge"))->text(), QStringLiteral("Due: $60.00"));
    EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("secondaryMethodChip_wallet")), nullptr);

    SecondaryCashTenderInput* rest = card->secondaryCash();
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->field()->text(), QStringLiteral("60.00"));
    EXPECT_EQ(rest->presets()->labels(), (QStringList{"Exact", "$100", "$500"}));
    type(rest->field()->lineEdit(), QStringLiteral("100"));
    EXPECT_EQ(rest->changeText(), QStringLiteral("Change: $40.00"));

    QTest::mouseClick(shown(card, QStringLiteral("secondaryMethodChip_card")), Qt::LeftButton);
    EXPECT_EQ(pos->secondaryPaymentMethod(), QStringLiteral("card"));
    QApplication::processEvents();
    EXPECT_EQ(card->secondaryCash(), nullptr);

    pos->setCustomer(customer("9", 150.0));
    EXPECT_EQ(card->state(), StoreWalletDetailsCard::State::sufficient);
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("walletAfter"))->text(), QStringLiteral("$50.00"));
    pos->setCustomer(customer("9", 0.001));
    EXPECT_EQ(card->state(), StoreWalletDetailsCard::State::zero);
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("walletDebit"))->text(), QStringLiteral("$ 0.00"));
}

TEST_F(PaymentElementsTest, SplitWalletAndCashLeavesTheRestDue)
{
    add(product("a", 100));
    pos->setCustomer(customer("1", 25.0));
    startDetached(SplitPaymentEditor::open(window.get(), *pos, QStringLiteral("$"), pos->paymentMethods()), "test");
    SplitPaymentEditor* editor = opened<SplitPaymentEditor>();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->rowCount(), 1);
    EXPECT_EQ(editor->remainingDueText(), QStringLiteral("$0.00"));
    EXPECT_FALSE(editor->removeButton(0)->isEnabled());

    QComboBox* method = editor->methodBox(0);
    method->setCurrentIndex(method->findData(QStringLiteral("wallet")));
    Q_EMIT method->activated(method->currentIndex());
    type(editor->amountField(0)->lineEdit(), QStringLiteral("25"));
    EXPECT_EQ(editor->remainingDueText(), QStringLiteral("$75.00"));

    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("addSplitRow")), Qt::LeftButton);
    ASSERT_EQ(editor->rowCount(), 2);
    EXPECT_EQ(editor->amountField(1)->text(), QStringLiteral("75.00"));
    EXPECT_TRUE(editor->removeButton(0)->isEnabled());
    type(editor->amountField(1)->lineEdit(), QStringLiteral("80"));
    EXPECT_EQ(editor->amountField(1)->error(), SplitPaymentEditor::overpayMessage(QStringLiteral("$75.00")));
    // The row holds what the field shows, and the split is refused until it fits.
    EXPECT_DOUBLE_EQ(pos->splitPayments()[1].amount, 80.0);
    EXPECT_TRUE(pos->isSplitOverpaid());
    EXPECT_LE(pos->amountPaid(), pos->grandTotal());
    type(editor->amountField(1)->lineEdit(), QStringLiteral("30"));
    EXPECT_EQ(editor->amountField(1)->error(), QString());
    EXPECT_FALSE(pos->isSplitOverpaid());
    EXPECT_EQ(editor->remainingDueText(), QStringLiteral("$45.00"));
    EXPECT_EQ(pos->splitPayments()[0].methodCode, QStringLiteral("wallet"));
    EXPECT_EQ(pos->splitPayments()[1].methodCode, QStringLiteral("cash"));
    EXPECT_DOUBLE_EQ(pos->amountPaid(), 55.0);
    EXPECT_DOUBLE_EQ(pos->dueAmount(), 45.0);

    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("cancelSplit")), Qt::LeftButton);
    EXPECT_TRUE(closed<SplitPaymentEditor>());
    EXPECT_FALSE(pos->isSplitPayment());
    EXPECT_EQ(pos->splitPayments().size(), 2u) << "the rows wait for split mode to come back";
}

TEST_F(PaymentElementsTest, AmountPaidDialogAppliesOnlyWhatIsAnAmount)
{
    add(product("a", 200));
    pos->setCustomer(customer("1"));
    auto* due = place(new DueDateBox(*pos));
    EXPECT_TRUE(due->isHidden());
    struct Case {
        QString typed;
        double paid;
    };
    for (const Case& c : {Case{"120", 120.0}, Case{"", 200.0}, Case{"250", 200.0}, Case{"0", 0.0}}) {
        SCOPED_TRACE(c.typed.toStdString());
        startDetached(AmountPaidDialog::open(window.get(), *pos, QStringLiteral("$")), "test");
        AmountPaidDialog* dialog = opened<AmountPaidDialog>();
        ASSERT_NE(dialog, nullptr);
        type(dialog->field()->lineEdit(), c.typed);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("amountPaidApply")), Qt::LeftButton);
        ASSERT_TRUE(closed<AmountPaidDialog>());
        EXPECT_DOUBLE_EQ(pos->amountPaid(), c.paid);
    }
    EXPECT_FALSE(due->isHidden());
    EXPECT_EQ(due->dueButton()->text(), QStringLiteral("Due 2025-03-25"));

    startDetached(AmountPaidDialog::open(window.get(), *pos, QStringLiteral("$")), "test");
    AmountPaidDialog* dialog = opened<AmountPaidDialog>();
    type(dialog->field()->lineEdit(), QStringLiteral("12x"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("amountPaidApply")), Qt::LeftButton);
    EXPECT_EQ(dialog->field()->error(), TypedAmount::invalidMessage());
    EXPECT_DOUBLE_EQ(pos->amountPaid(), 0.0);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("amountPaidCancel")), Qt::LeftButton);
    EXPECT_TRUE(closed<AmountPaidDialog>());
}

TEST_F(PaymentElementsTest, WrongCodeBlocksPointsTheRightOneUnlocksThem)
{
    ManualTickers tickers;
    loyalty.minPointsToRedeem = 10;
    loyalty.maxRedemptionPercentage = 50;
    add(product("a", 100));
    pos->setCustomer(customer("1", 25.0, 120));
    auto* section = place(new LoyaltyRedemptionSection(*pos, *repo, QStringLiteral("$"), user));
    EXPECT_EQ(section->mode(), LoyaltyRedemptionSection::Mode::redeemable);
    EXPECT_EQ(section->lines().front(), QStringLiteral("Standard • 120 Pts ($120.00)"));
    // Nobody signed in is nobody allowed to see or redeem points.
    auto* anonymous = place(new LoyaltyRedemptionSection(*pos, *repo, QStringLiteral("$"), std::nullopt));
    EXPECT_EQ(anonymous->mode(), LoyaltyRedemptionSection::Mode::hidden);

    QTest::mouseClick(section->findChild<QPushButton*>(QStringLiteral("loyaltyRedeem")), Qt::LeftButton);
    PointsRedeemDialog* points = opened<PointsRedeemDialog>();
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->pointsField()->text(), QStringLiteral("50"));
    type(points->pointsField(), QStringLiteral("51"));
    QTest::mouseClick(points->findChild<QPushButton*>(QStringLiteral("pointsApply")), Qt::LeftButton);
    EXPECT_EQ(SnackBar::of(points->window())->text(), PointsRedeemDialog::capMessage(50));
    EXPECT_TRUE(points->isVisible());

    type(points->pointsField(), QStringLiteral("20"));
    QTest::mouseClick(points->findChild<QPushButton*>(QStringLiteral("pointsApply")), Qt::LeftButton);
    LoyaltyOtpDialog* otp = opened<LoyaltyOtpDialog>();
    ASSERT_NE(otp, nullptr);
    EXPECT_EQ(otp->sentence(), QStringLiteral("A 6-digit verification code was dispatched via WhatsApp & SMS to "
                                              "+1555****11 to authorize loyalty deductions."));
    const auto code = demo.pendingLoyaltyCode("1", LoyaltyRepository::pointsRedemption);
    ASSERT_TRUE(code);

    // The code is digits only: letters and signs typed in are not taken.
    type(otp->codeField(), QStringLiteral("1a2-b 3"));
    EXPECT_EQ(otp->codeField()->text(), QStringLiteral("123"));
    QTest::mouseClick(otp->findChild<QPushButton*>(QStringLiteral("otpVerify")), Qt::LeftButton);
    EXPECT_EQ(otp->errorText(), QStringLiteral("⚠️ Please enter the 6-digit verification code."));
    type(otp->codeField(), *code == QStringLiteral("999999") ? QStringLiteral("999998") : QStringLiteral("999999"));
    QTest::mouseClick(otp->findChild<QPushButton*>(QStringLiteral("otpVerify")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !otp->errorText().isEmpty(); }));
    EXPECT_EQ(otp->errorText(), QStringLiteral("⚠️ The verification code is invalid or has expired."));
    EXPECT_EQ(pos->redeemedPoints(), 0);
    EXPECT_FALSE(pos->isLoyaltyCustomerVerified("1"));

    // The resend link only after the countdown.
    EXPECT_TRUE(otp->findChild<QPushButton*>(QStringLiteral("otpResend"))->isHidden());
    tickers.advance(59'000);
    EXPECT_TRUE(otp->findChild<QPushButton*>(QStringLiteral("otpResend"))->isHidden());
    tickers.advance(1'000);
    EXPECT_FALSE(otp->findChild<QPushButton*>(QStringLiteral("otpResend"))->isHidden());

    type(otp->codeField(), *code);
    QTest::mouseClick(otp->findChild<QPushButton*>(QStringLiteral("otpVerify")), Qt::LeftButton);
    ASSERT_TRUE(closed<PointsRedeemDialog>());
    EXPECT_EQ(pos->redeemedPoints(), 20);
    EXPECT_TRUE(pos->isLoyaltyCustomerVerified("1"));
    EXPECT_EQ(snack(), QStringLiteral("Applied 20 reward points (-$20.00)!"));
    EXPECT_EQ(section->mode(), LoyaltyRedemptionSection::Mode::applied);
    EXPECT_EQ(section->lines().front(), QStringLiteral("✓ 20 pts applied (-$20.00)"));
    EXPECT_FALSE(demo.pendingLoyaltyCode("1", LoyaltyRepository::pointsRedemption)) << "the code was used up";

    // Verified once for this cart: no second code.
    const auto asked = requestsTo("/loyalty/auth/request-otp").size();
    QTest::mouseClick(section->findChild<QPushButton*>(QStringLiteral("loyaltyRemovePoints")), Qt::LeftButton);
    QTest::mouseClick(section->findChild<QPushButton*>(QStringLiteral("loyaltyRedeem")), Qt::LeftButton);
    points = opened<PointsRedeemDialog>();
    type(points->pointsField(), QStringLiteral("12.5"));
    QTest::mouseClick(points->findChild<QPushButton*>(QStringLiteral("pointsApply")), Qt::LeftButton);
    ASSERT_TRUE(closed<PointsRedeemDialog>());
    EXPECT_EQ(pos->redeemedPoints(), 12);
    EXPECT_EQ(requestsTo("/loyalty/auth/request-otp").size(), asked);

    // Another customer is asked again.
    pos->setCustomer(customer("2", 0.0, 30));
    EXPECT_FALSE(pos->isLoyaltyCustomerVerified("2"));
}

TEST_F(PaymentElementsTest, WalletSpendNeedsTheCodeOfThatCustomer)
{
    add(product("a", 100));
    const CustomerModel ada = customer("1", 25.0);
    pos->setCustomer(ada);
    auto outcome = std::make_shared<std::optional<bool>>();
    const QString purpose = LoyaltyRepository::walletSpend;
    startDetached(verifyInto(window.get(), *repo, ada, purpose, outcome), "test");
    LoyaltyOtpDialog* otp = opened<LoyaltyOtpDialog>();
    ASSERT_NE(otp, nullptr);
    // A press outside the panel does not end the step.
    QTest::mouseClick(otp->window(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(otp->isVisible());
    const auto code = demo.pendingLoyaltyCode("1", LoyaltyRepository::walletSpend);
    ASSERT_TRUE(code);
    type(otp->codeField(), QStringLiteral("00000") + QString::number((code->back().digitValue() + 1) % 10));
    QTest::mouseClick(otp->findChild<QPushButton*>(QStringLiteral("otpVerify")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !otp->errorText().isEmpty(); }));
    QTest::mouseClick(otp->findChild<QPushButton*>(QStringLiteral("otpCancel")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return outcome->has_value(); }));
    EXPECT_FALSE(**outcome);

    *outcome = std::nullopt;
    startDetached(verifyInto(window.get(), *repo, ada, purpose, outcome), "test");
    otp = opened<LoyaltyOtpDialog>();
    ASSERT_NE(otp, nullptr);
    const auto fresh = demo.pendingLoyaltyCode("1", LoyaltyRepository::walletSpend);
    ASSERT_TRUE(fresh);
    type(otp->codeField(), *fresh);
    QTest::keyClick(otp->codeField(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return outcome->has_value(); }));
    EXPECT_TRUE(**outcome);

    // A customer the server does not know: the request fails in the message bar and no dialog opens.
    *outcome = std::nullopt;
    const CustomerModel stranger = customer("404");
    startDetached(verifyInto(window.get(), *repo, stranger, purpose, outcome), "test");
    ASSERT_TRUE(eventually([&] { return outcome->has_value(); }));
    EXPECT_FALSE(**outcome);
    EXPECT_EQ(snack(), QStringLiteral("Customer not found."));
}

// The days a due date cannot fall on (before today, after the last day) look unavailable in the
// application's look, greyed as the days of the neighbouring months are, and a click on one picks nothing.
TEST_F(PaymentElementsTest, DueDaysOutOfRangeLookUnavailable)
{
    const AppTheme look = AppTheme::light(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide,
                                          ThemeProvider::defaultPrimaryColor());
    qApp->setPalette(look.palette());
    qApp->setStyleSheet(look.styleSheet());
    const auto restore = qScopeGuard([] {
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
    });
    DueDatePicker picker(QDate(2025, 3, 10), QDate(2025, 3, 11), QDate(2026, 3, 10), std::nullopt);
    picker.resize(400, 420);
    picker.show();
    QCalendarWidget* calendar = picker.calendar();
    auto* view = calendar->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* model = view->model();
    // The cells of a shown month by day, and the first cell of the month after it.
    const auto cellsOf = [&](int year, int month, QModelIndex* nextMonth) {
        calendar->setCurrentPage(year, month);
        std::map<int, QModelIndex> days;
        int firsts = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                bool number = false;
                const int day = model->data(cell).toString().toInt(&number);
                if (!number)
                    continue;
                firsts += day == 1;
                if (firsts == 1)
                    days[day] = cell;
                else if (firsts == 2 && nextMonth && !nextMonth->isValid())
                    *nextMonth = cell;
            }
        }
        return days;
    };
    // How strongly a day's number stands out from its cell.
    const auto strength = [&](const QModelIndex& cell) {
        const QImage shot = view->viewport()->grab().toImage();
        const QRect area = view->visualRect(cell).adjusted(2, 2, -2, -2);
        const QColor background = shot.pixelColor(area.topLeft());
        const auto luminance = [](const QColor& c) { return AppTheme::relativeLuminance(c); };
        double strongest = 1.0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const double a = luminance(shot.pixelColor(x, y));
                const double b = luminance(background);
                strongest = std::max(strongest, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
            }
        }
        return strongest;
    };
    QModelIndex april;
    std::map<int, QModelIndex> march = cellsOf(2026, 3, &april);
    ASSERT_TRUE(april.isValid());
    QTest::qWait(20);
    const double open = strength(march.at(10));
    const double neighbour = strength(april);
    EXPECT_LT(neighbour, open / 2) << "a day of the next month";
    EXPECT_LT(strength(march.at(11)), open / 2) << "the day after the last";
    EXPECT_NEAR(strength(march.at(11)), neighbour, neighbour * 0.2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(march.at(11)).center());
    EXPECT_EQ(calendar->selectedDate(), QDate(2025, 3, 11));

    std::map<int, QModelIndex> firstMonth = cellsOf(2025, 3, nullptr);
    QTest::qWait(20);
    EXPECT_LT(strength(firstMonth.at(9)), strength(firstMonth.at(10)) / 2) << "the day before today";
}

TEST_F(PaymentElementsTest, CouponFromTheServer)
{
    add(product("a", 80));
    auto* coupon = place(new CouponSection(*pos, *repo, QStringLiteral("$")));
    auto apply = [&](const QString& code) {
        type(coupon->codeField(), code);
        QTest::mouseClick(coupon->applyButton(), Qt::LeftButton);
        eventually([&] { return !coupon->applyButton()->isBusy(); });
    };
    const auto asked = [&] { return server.requestsTo("/api/v1/storefront/coupons/validate").size(); };

    apply(QStringLiteral("   "));
    EXPECT_EQ(asked(), 0u);

    apply(QStringLiteral("FREESHIP"));
    ASSERT_TRUE(eventually([&] { return snack() == AppLocalizations().couponWithoutAmount(); }));
    EXPECT_FALSE(pos->couponCode());

    apply(QStringLiteral("NOPE"));
    ASSERT_TRUE(eventually([&] { return snack() == QStringLiteral("This coupon code is not valid."); }));
    EXPECT_EQ(coupon->codeField()->text(), QStringLiteral("NOPE"));

    apply(QStringLiteral("welcome5"));
    ASSERT_TRUE(eventually([&] { return coupon->showsApplied(); }));
    EXPECT_EQ(pos->couponCode(), QStringLiteral("WELCOME5"));
    EXPECT_EQ(snack(), QStringLiteral("Coupon applied! -$5.00 off"));
    EXPECT_EQ(coupon->appliedText(), QStringLiteral("Coupon WELCOME5 applied\nDiscount: -$5.00"));
    EXPECT_DOUBLE_EQ(pos->grandTotal(), 75.0);

    QTest::mouseClick(coupon->findChild<QPushButton*>(QStringLiteral("couponRemove")), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("Coupon removed."));
    EXPECT_FALSE(coupon->showsApplied());
    EXPECT_TRUE(coupon->codeField()->text().isEmpty());
}

class PaymentElementsScreenshot : public PaymentElementsTest,
                                  public ::testing::WithParamInterface<std::tuple<bool, QSize>> {};

TEST_P(PaymentElementsScreenshot, CartSheetStandIn)
{
    MERKA_SCREENSHOTS_ONLY();
    const auto [dark, size] = GetParam();
    ThemeProvider theme(*prefs);
    ThemeProvider::setCurrent(&theme);
    theme.setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
    const AppTheme t = dark ? theme.darkTheme(AppPageTransition::slide) : theme.lightTheme(AppPageTransition::slide);
    qApp->setPalette(t.palette());
    qApp->setStyleSheet(t.styleSheet());

    add(product("a", 37.5, 0));
    add(product("b", 62.5, 0));
    pos->setCustomer(customer("1", 40.0, 120));
    pos->applyCoupon(QStringLiteral("SAVE10"), QString(), 10.0);
    const QString tag = QStringLiteral("%1-%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height());
    window->resize(size);
    auto* sheet = place(new CartSheetStandIn(*pos, *repo, user));
    QApplication::processEvents();
    screenshots::save(window.get(), QStringLiteral("cash-") + tag);

    pos->setPaymentMethod(QStringLiteral("wallet"));
    QApplication::processEvents();
    screenshots::save(window.get(), QStringLiteral("wallet-") + tag);
    sheet->verticalScrollBar()->setValue(sheet->verticalScrollBar()->maximum());
    QApplication::processEvents();
    screenshots::save(window.get(), QStringLiteral("wallet-bottom-") + tag);

    pos->setPaymentMethod(QStringLiteral("bank_transfer"));
    pos->setAmountPaid(50);
    QApplication::processEvents();
    sheet->verticalScrollBar()->setValue(0);
    screenshots::save(window.get(), QStringLiteral("bank-due-") + tag);

    startDetached(SplitPaymentEditor::open(window.get(), *pos, QStringLiteral("$"), pos->paymentMethods()), "shot");
    if (auto* editor = opened<SplitPaymentEditor>()) {
        QApplication::processEvents();
        screenshots::saveWithDialogs(window.get(), QStringLiteral("split-") + tag);
        AdaptiveSheetHost::close(editor);
        closed<SplitPaymentEditor>();
    }
    pos->clearCoupon();
    pos->setCustomer(customer("1", 40.0, 120));
    const CustomerModel ada = customer("1", 40.0, 120);
    const QString purpose = LoyaltyRepository::pointsRedemption;
    startDetached(verifyInto(window.get(), *repo, ada, purpose, std::make_shared<std::optional<bool>>()), "shot");
    if (opened<LoyaltyOtpDialog>()) {
        QApplication::processEvents();
        screenshots::saveWithDialogs(window.get(), QStringLiteral("otp-") + tag);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PaymentElementsScreenshot,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(QSize(1280, 800), QSize(1024, 720), QSize(560, 760))));

} // namespace

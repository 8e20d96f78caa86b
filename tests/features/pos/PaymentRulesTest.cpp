/*
 * Checks the till's rules for amounts, payment details, one-time codes, points and coupons against
 * fixed figures. The first tests call value functions and types directly, mostly from tables of
 * inputs and expected results, with a trace naming the failing row. The PosFixture-based tests
 * build a cart in `pos` and change the shared `loyalty` settings between checks, so the figures
 * must follow settings altered after the provider was made. The repository tests send requests
 * through `api` and then look at the other end: `demo` for the code it issued, `server` for the
 * body it received.
 */
#include "PosFixture.h"

#include "core/utils/TypedAmount.h"
#include "features/pos/BankDetails.h"
#include "features/pos/CashPresets.h"
#include "features/pos/LoyaltyOtpRoute.h"
#include "features/pos/LoyaltyRepository.h"

#include <QLocale>

namespace {

// The first preset is the amount itself rounded to cents (12.345 gives 12.35), and the rest rise
// strictly above it. Zero and negative amounts give the single preset 0.
TEST(CashPresetsTest, RoundAmountsAboveTheAmountToPay)
{
    // Worked from 37.5: the next whole amount is 38, the next multiple of 5 is 40, and then come
    // 50 and 100. 40 is also the next multiple of 10 but is listed once. Likewise 100 is already
    // round, so nothing but 500 follows it.
    const std::pair<double, std::vector<double>> cases[] = {
        {37.5, {37.5, 38, 40, 50, 100}},
        {100, {100, 500}},
        {250, {250, 300, 500}},
        {999.99, {999.99, 1000}},
        {0, {0}},
        {-4, {0}},
        {12.345, {12.35, 13, 15, 20, 50}},
        {0.3, {0.3, 1, 5, 10, 50}},
    };
    for (const auto& [amount, expected] : cases) {
        SCOPED_TRACE(amount);
        const std::vector<double> presets = CashPresets::forAmount(amount);
        // A fatal check, because the loop below indexes both lists by the size of one of them.
        ASSERT_EQ(presets.size(), expected.size());
        for (std::size_t i = 0; i < presets.size(); ++i)
            EXPECT_NEAR(presets[i], expected[i], 1e-9);
    }
}

// Text that is no amount must give an empty optional and not 0, so a caller can tell "" or "abc"
// from a typed "0". Negative and infinite values are refused too.
TEST(TypedAmountTest, LocaleDecimalsAndNoSilentZero)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        const char* text;
        const QLocale* locale;
        std::optional<double> expected;
    };
    // German input may use a comma or a dot for the decimals. English input takes the dot alone:
    // "12,50" is refused, so it cannot turn into 1250, and so is the grouped "1,234.00".
    // Surrounding spaces are ignored.
    const Case cases[] = {
        {"12,50", &german, 12.5},   {"12.50", &german, 12.5},  {" 50 ", &english, 50.0},
        {"12.5", &english, 12.5},   {"12,50", &english, std::nullopt}, {"1,234.00", &english, std::nullopt},
        {"abc", &english, std::nullopt}, {"", &english, std::nullopt},  {"-5", &english, std::nullopt},
        {"inf", &english, std::nullopt}, {"0", &english, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing whole optionals makes an unexpected 0 differ from no value. Exact equality
        // works here because 12.5, 50 and 0 have exact binary forms.
        EXPECT_EQ(TypedAmount::parse(QString::fromUtf8(c.text), *c.locale), c.expected);
    }
}

// Leaving `metadata` as nullopt models a method without any metadata, which is a different case
// from an object whose values are all blank.
PaymentMethodModel methodWithMetadata(const QString& id, const QString& code, std::optional<json::Object> metadata)
{
    PaymentMethodModel m;
    m.id = id;
    m.code = code;
    m.name = code.isEmpty() ? id : code;
    m.metadata = std::move(metadata);
    return m;
}

// A lookup succeeds when the method is a transfer or UPI one and its metadata holds at least one
// value that is not blank. Turning that metadata into labelled rows is a separate step, which may
// still give no rows.
TEST(BankDetailsTest, OnlyTransferMethodsWithPrintableValues)
{
    const std::vector<PaymentMethodModel> methods{
        methodWithMetadata("1", "bank_transfer", json::Object{{"bank_name", ""}, {"upi_id", ""}}),
        methodWithMetadata("2", "bank_transfer_2", json::Object{{"bank_name", ""}, {"account_no", 1234567890}}),
        methodWithMetadata("3", "upi", json::Object{{"qr", "x"}}),
        methodWithMetadata("upi-77", "", json::Object{{"upi_id", "shop@upi"}}),
        methodWithMetadata("5", "card", json::Object{{"bank_name", "Card Bank"}}),
        methodWithMetadata("6", "transfer", std::nullopt),
    };
    // Both values of this method are empty strings, so there is nothing to print and the lookup
    // finds nothing.
    EXPECT_FALSE(BankDetails::metadataFor(methods, "bank_transfer"));
    const auto second = BankDetails::metadataFor(methods, "bank_transfer_2");
    ASSERT_TRUE(second);
    const auto rows = BankDetails::rows(*second);
    // The blank bank name is dropped, and the account number, given as a JSON number, comes out as
    // plain digits.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], std::make_pair(QStringLiteral("Account No."), QStringLiteral("1234567890")));
    // A value under a key outside the table passes, but no row shows.
    const auto upi = BankDetails::metadataFor(methods, "upi");
    ASSERT_TRUE(upi);
    EXPECT_TRUE(BankDetails::rows(*upi).empty());
    // Matched by id when the code is empty, and the id is what names it a UPI method.
    const auto byId = BankDetails::metadataFor(methods, "upi-77");
    ASSERT_TRUE(byId);
    EXPECT_EQ(BankDetails::rows(*byId).front().first, QStringLiteral("UPI ID"));
    // Three different reasons for no result: "card" has a bank name but is no transfer method,
    // "transfer" has no metadata, and "nothing" matches no method.
    EXPECT_FALSE(BankDetails::metadataFor(methods, "card"));
    EXPECT_FALSE(BankDetails::metadataFor(methods, "transfer"));
    EXPECT_FALSE(BankDetails::metadataFor(methods, "nothing"));

    // The keys are deliberately shuffled: rows follow the fixed order of the labels and not that
    // of the object. "branch" has no label, so six keys give five rows.
    const json::Object full{{"upi_id", "shop@upi"}, {"ifsc_code", "FDBK0000123"}, {"account_no", "0012"},
                            {"holder_name", "Merka"}, {"bank_name", "First"}, {"branch", "Main"}};
    QStringList labels;
    for (const auto& [label, value] : BankDetails::rows(full))
        labels << label;
    EXPECT_EQ(labels, (QStringList{"Bank", "Account Holder", "Account No.", "IFSC", "UPI ID"}));
}

// The list of channels decides the label when it has entries; otherwise the single channel does,
// and failing that the general "WhatsApp / SMS".
TEST(LoyaltyOtpRouteTest, ChannelAndDestinationLabels)
{
    struct Case {
        QStringList channels;
        std::optional<QString> channel;
        QString phone;
        std::optional<QString> email;
        QString channelLabel;
        QString destination;
    };
    // Repeated channels are merged whatever their case, unknown ones are shown in capitals, and
    // the last is joined with "&". The email address appears beside the phone when email is among
    // the channels, or alone when there is no phone, as in the fourth row.
    const Case cases[] = {
        {{"whatsapp", "email"}, std::nullopt, "+1555****11", "a***@x.io", "WhatsApp & Email", "to +1555****11 & a***@x.io"},
        {{"sms", "SMS"}, std::nullopt, "", std::nullopt, "SMS", ""},
        {{}, std::nullopt, "+1", std::nullopt, "WhatsApp / SMS", "to +1"},
        {{}, QString("sms"), "", "a@x.io", "SMS", "to a@x.io"},
        {{}, QString("SMS"), "", std::nullopt, "WhatsApp / SMS", ""},
        {{"whatsapp"}, std::nullopt, "+1", "a@x.io", "WhatsApp", "to +1"},
        {{"whatsapp", "sms", "email", "telegram"}, std::nullopt, "", std::nullopt, "WhatsApp, SMS, Email & TELEGRAM", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channelLabel.toStdString());
        // The route is filled by position as phone, email, channel, channels, which is not the
        // order of the fields in `Case`.
        LoyaltyOtpRoute r{c.phone, c.email, c.channel, c.channels};
        EXPECT_EQ(r.channelLabel(), c.channelLabel);
        EXPECT_EQ(r.destinationLabel(), c.destination);
    }
    LoyaltyOtpRoute none;
    EXPECT_EQ(none.sentence(),
              QStringLiteral("A 6-digit verification code was dispatched via WhatsApp / SMS to authorize loyalty deductions."));
}

// `update` merges an answer into the route: absent keys, an empty phone and a `channels` value
// that is no array leave what was there.
TEST(LoyaltyOtpRouteTest, AnswerReplacesOnlyWhatItGives)
{
    LoyaltyOtpRoute r{"+1555", std::nullopt, std::nullopt, {}};
    r.update(json::Object{{"phone_tip", ""}, {"email_tip", "a***@x.io"}, {"channels", "email"}});
    EXPECT_EQ(r.phoneTip, QStringLiteral("+1555"));
    EXPECT_EQ(r.emailTip, QStringLiteral("a***@x.io"));
    EXPECT_TRUE(r.channels.isEmpty());
    // A real array replaces the channels, with the number 7 turned into text. The phone and email
    // from before are not in this answer and stay.
    r.update(json::Object{{"channels", json::Array{"whatsapp", 7}}});
    EXPECT_EQ(r.channels, (QStringList{"whatsapp", "7"}));
    EXPECT_THROW(r.update(json::Object{{"channel", 5}}), json::TypeError);
}

class PaymentFiguresTest : public PosFixture {};

// Points earned are 250 / 100 × 1 × 1.5 = 3.75 before rounding. The redeemable cap is the smaller
// of the customer's balance and the allowed share of the total.
TEST_F(PaymentFiguresTest, PointsEarnedAndRedeemableCap)
{
    loyalty.spendAmountPerPoint = 100;
    loyalty.pointsAwarded = 1;
    CustomerModel c = customer("7", 0, 500);
    c.pointsMultiplier = 1.5;
    pos->setCustomer(c);
    add(product("a", 250));
    EXPECT_EQ(pos->pointsEarned(), 3); // 3.75 rounded down

    // A new provider starts with an empty cart, so the 250 from above does not count towards the
    // cap.
    pos = makePos();
    add(product("a", 200));
    pos->setCustomer(customer("7", 0, 500));
    loyalty.redemptionValuePerPoint = 1;
    // On a total of 200, 50 % allows 100 points, or 60 if the customer holds no more. A percentage
    // of 0 means no percentage limit, so the whole 200 can be redeemed.
    for (const auto& [percentage, balance, expected] :
         std::vector<std::tuple<qint64, qint64, qint64>>{{50, 500, 100}, {50, 60, 60}, {0, 500, 200}, {100, 150, 150}}) {
        SCOPED_TRACE(percentage);
        loyalty.maxRedemptionPercentage = percentage;
        pos->setCustomer(customer("7", 0, balance));
        EXPECT_EQ(pos->maxRedeemablePoints(), expected);
    }
    loyalty.redemptionValuePerPoint = 0; // taken as 1
    EXPECT_EQ(pos->pointValue(), 1.0);
}

// A row's limit is the total less the other rows, whatever the row itself holds: 100 - 30 = 70 for
// the first row, then 100 - 10 = 90 once the second is lowered.
TEST_F(PaymentFiguresTest, SplitRowLimitIsWhatTheOtherRowsLeave)
{
    add(product("a", 100));
    pos->toggleSplitPayment();
    // Switching to split payment has already created row 0. The next row added starts with what is
    // still missing, 30.
    pos->updateSplitRow(0, 70.0, std::nullopt);
    pos->addSplitRow(); // 30 due
    EXPECT_DOUBLE_EQ(pos->splitPayments()[1].amount, 30.0);
    EXPECT_DOUBLE_EQ(pos->splitRowLimit(1), 30.0);
    EXPECT_DOUBLE_EQ(pos->splitRowLimit(0), 70.0);
    pos->updateSplitRow(1, 10.0, std::nullopt);
    EXPECT_DOUBLE_EQ(pos->splitRowLimit(0), 90.0);
}

class LoyaltyRepositoryTest : public PosFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the repository is built on the fixture's `api`.
        PosFixture::SetUp();
        repo = std::make_unique<LoyaltyRepository>(*api);
    }
    std::unique_ptr<LoyaltyRepository> repo;
};

// A code is tied to one customer and one purpose and is used up by its first success.
TEST_F(LoyaltyRepositoryTest, OnlyTheIssuedCodePassesAndOnlyOnce)
{
    const QString purpose = LoyaltyRepository::walletSpend;
    const LoyaltyOtpRoute route = run(repo->requestOtp("1", purpose, LoyaltyOtpRoute{}));
    EXPECT_EQ(route.phoneTip, QStringLiteral("+1555****11"));
    EXPECT_EQ(route.channelLabel(), QStringLiteral("WhatsApp & SMS"));
    const auto code = demo.pendingLoyaltyCode("1", purpose);
    ASSERT_TRUE(code);
    // The wrong code must differ from the issued one, so it switches to 111111 in the case that
    // 000000 was issued.
    const QString wrong = *code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    // These three failures come before the success on purpose: they also show that failed attempts
    // do not use up the code. The success then accepts spaces around it.
    EXPECT_EQ(runFailing(repo->verifyOtp("1", wrong, purpose)).statusCode, 422);
    EXPECT_EQ(runFailing(repo->verifyOtp("1", *code, LoyaltyRepository::pointsRedemption)).statusCode, 422);
    EXPECT_EQ(runFailing(repo->verifyOtp("2", *code, purpose)).statusCode, 422);
    run(repo->verifyOtp("1", QStringLiteral(" ") + *code + QStringLiteral(" "), purpose));
    EXPECT_EQ(runFailing(repo->verifyOtp("1", *code, purpose)).statusCode, 422);
    EXPECT_EQ(runFailing(repo->requestOtp("99", purpose, LoyaltyOtpRoute{})).statusCode, 404);
}

TEST_F(LoyaltyRepositoryTest, CouponAnswers)
{
    const CouponAnswer save = run(repo->validateCoupon(" save10 ", 80.0, std::nullopt));
    EXPECT_TRUE(save.accepted);
    EXPECT_EQ(save.discountAmount, 10.0);
    EXPECT_EQ(save.code, QStringLiteral("SAVE10"));
    // Read straight after the call, since `back()` is the latest request. The exact text shows
    // that the code is trimmed but keeps its case, and that a walk-in sale sends no customer keys.
    const json::Value body = server.requestsTo("/api/v1/storefront/coupons/validate").back().jsonBody();
    EXPECT_EQ(json::writeString(body), QStringLiteral(R"({"code":"save10","subtotal":80.0})"));

    const CouponAnswer welcome = run(repo->validateCoupon("WELCOME5", 80.0, customer("1")));
    EXPECT_TRUE(welcome.accepted);
    // An accepted answer may lack the code, and further down the discount amount, so callers must
    // not take either for granted.
    EXPECT_FALSE(welcome.code);
    const json::Value withCustomer = server.requestsTo("/api/v1/storefront/coupons/validate").back().jsonBody();
    EXPECT_EQ(json::readString(withCustomer.as_object(), "customer_id"), QStringLiteral("1"));
    EXPECT_TRUE(withCustomer.as_object().contains("phone"));
    EXPECT_TRUE(withCustomer.as_object().contains("email"));

    const CouponAnswer freeship = run(repo->validateCoupon("FREESHIP", 80.0, std::nullopt));
    EXPECT_TRUE(freeship.accepted);
    EXPECT_FALSE(freeship.discountAmount);

    // An unknown coupon is an ordinary answer with `accepted` false and a message, not a failed
    // request, hence `run` and not `runFailing`.
    const CouponAnswer invalid = run(repo->validateCoupon("NOPE", 80.0, std::nullopt));
    EXPECT_FALSE(invalid.accepted);
    EXPECT_EQ(invalid.message, QStringLiteral("This coupon code is not valid."));
}

// What the demo's Coupons page offers, the till takes.
TEST_F(LoyaltyRepositoryTest, EveryCouponTheCouponsPageListsIsTakenAtTheTill)
{
    // The codes are taken from the page as it is served, as the text before the first " · " of a
    // component, so this test holds no list of its own.
    const json::Object page = run(api->requestAbsolute(QStringLiteral("/api/tenant/views/settings-coupons"),
                                                       QStringLiteral("GET"), std::nullopt));
    QStringList codes;
    for (const json::Value& component : json::readArray(page, "components")) {
        const QString text = json::readString(component.as_object(), "text");
        if (text.contains(QStringLiteral(" · ")))
            codes << text.section(QStringLiteral(" · "), 0, 0);
    }
    // Without this check a page with no matching text would let the loop below pass without
    // testing a single coupon.
    ASSERT_FALSE(codes.isEmpty());
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_TRUE(run(repo->validateCoupon(code, 80.0, customer("1"))).accepted);
    }
}

} // namespace

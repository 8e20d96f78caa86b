#pragma once
// The content of the public landing page as the platform publishes it at "/public/landing": a tree of
// plain records read leniently from the server's object, with the built-in content shown before anything
// else is known. A list key or a number of a plan that holds a value of the wrong kind rejects the whole
// answer (LandingData::fromJson throws), so a half-understood answer never replaces good content.

#include "core/json/Json.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

// A landing answer that cannot be read as content.
class LandingParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LandingBranding {
    QString platformName = QStringLiteral("Merka Sales CRM & Inventory");
    std::optional<QString> logoUrl;
    std::optional<QString> faviconUrl;
    QString primaryColor = QStringLiteral("#4f46e5");
    QString accentColor = QStringLiteral("#d7f24e");
    std::optional<QString> authBannerImageUrl;
    bool showAuthBanner = false;

    static LandingBranding fromJson(const json::Object& object);
};

struct LandingHero {
    QString badge;
    QString title;
    QString subtitle;
    QString ctaPrimaryText;
    QString ctaSecondaryText;
    std::optional<QString> bannerImageUrl;

    static LandingHero fromJson(const json::Object& object);
};

struct LandingHardwareItem {
    QString icon;
    QString title;
    QString desc;
    QString tag;
    static LandingHardwareItem fromJson(const json::Object& object);
};

struct LandingSolutionItem {
    QString icon;
    QString title;
    QString desc;
    static LandingSolutionItem fromJson(const json::Object& object);
};

struct LandingFeatureItem {
    QString icon;
    QString title;
    QString body;
    static LandingFeatureItem fromJson(const json::Object& object);
};

struct LandingStatItem {
    QString value;
    QString label;
    static LandingStatItem fromJson(const json::Object& object);
};

struct LandingPlanItem {
    // As sent (a number or a text); null when absent.
    json::Value id;
    QString name = QStringLiteral("Standard");
    double price = 0;
    QString currency = QStringLiteral("USD");
    QString billingPeriod = QStringLiteral("monthly");
    std::optional<QString> description;
    std::vector<QString> features;
    bool isFeatured = false;
    // -1: unlimited.
    qint64 invoiceLimit = -1;
    qint64 productsLimit = -1;
    qint64 deviceLimit = -1;
    qint64 staffLimit = -1;
    std::vector<QString> extensions;

    // Throws LandingParseError when the price or a limit is not a number.
    static LandingPlanItem fromJson(const json::Object& object);
    // "₹" for "INR", "€" for "EUR", "£" for "GBP", "$" for every other code (case counts).
    static QString currencySymbol(const QString& currency);
    // The symbol and the price: no decimals for a whole price, two otherwise, no digit grouping.
    QString priceText() const;
};

struct LandingTestimonialItem {
    QString quote;
    QString name;
    QString role;
    static LandingTestimonialItem fromJson(const json::Object& object);
};

struct LandingFaqItem {
    QString question;
    QString answer;
    static LandingFaqItem fromJson(const json::Object& object);
};

struct LandingDownloads {
    bool playstoreEnabled = false;
    std::optional<QString> playstoreUrl;
    bool windowsEnabled = false;
    std::optional<QString> windowsUrl;
    static LandingDownloads fromJson(const json::Object& object);
};

struct LandingContact {
    QString supportPhone;
    QString supportEmail;
    QString pageTitle;
    QString pageSubtitle;
    QString headOfficeAddress;
    QString workingHours;

    static QString defaultWorkingHours() { return QStringLiteral("Monday - Friday (07 am - 05 pm)"); }
    // Settings of the build: shown where the server gives none.
    static QString defaultHeadOffice();
    static QString defaultSupportPhone();
    static QString defaultSupportEmail();
    static QString callCenterPlaceholder();
    // `object`: "contact" with the non-null entries of "contact_info" laid over it.
    static LandingContact fromJson(const json::Object& object);
};

struct LandingData {
    bool enabled = true;
    LandingBranding branding;
    LandingHero hero;
    std::vector<LandingHardwareItem> hardware;
    std::vector<LandingSolutionItem> solutions;
    std::vector<LandingFeatureItem> features;
    std::vector<LandingStatItem> stats;
    std::vector<LandingPlanItem> plans;
    std::vector<LandingTestimonialItem> testimonials;
    std::vector<LandingFaqItem> faqs;
    LandingDownloads downloads;
    LandingContact contact;

    // Throws LandingParseError when a list key or a plan's number holds a value of the wrong kind.
    static LandingData fromJson(const json::Object& object);
    // The built-in content.
    static LandingData fallback();

    // The display name of a plan extension: "leadmanagement" (any case) -> "CRM & Leads", "whatsapp_api"
    // -> "WhatsApp API", "custom_domain" -> "Custom Domain"; else "_" become blanks and every word gets a
    // capital first letter.
    static QString formatExtensionName(const QString& name);
};

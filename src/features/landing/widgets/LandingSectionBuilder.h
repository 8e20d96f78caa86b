#pragma once
// The sections of the landing page, from the hero to the footer, drawn from the content and the page's
// colour set. Sections whose content is empty are left out (the solutions and features headers always
// stay). Card columns follow the width the section's content gets.

#include "features/landing/LandingData.h"
#include "features/landing/LandingThemeTokens.h"

#include <QString>

#include <functional>

class QWidget;

class LandingSectionBuilder {
public:
    struct Context {
        const LandingData* data = nullptr;
        LandingThemeTokens tokens;
        std::function<QString(const QString&)> t;
        // The window's width decides the hero's layout; the viewport's the sections' columns.
        int windowWidth = 1280;
        int viewportWidth = 1280;
        std::function<void()> onAuth;
        std::function<void()> onExplorePricing;
        std::function<void(const QString&)> onDownload;
        // The page's contact form, placed at the end of the contact section.
        QWidget* contactForm = nullptr;
    };

    // The built page and the sections the top bar scrolls to (null when left out).
    struct Built {
        QWidget* page = nullptr;
        QWidget* hardware = nullptr;
        QWidget* solutions = nullptr;
        QWidget* features = nullptr;
        QWidget* pricing = nullptr;
        QWidget* faq = nullptr;
        QWidget* contact = nullptr;
    };

    // Horizontal padding of every section.
    static constexpr int sidePadding = 24;

    explicit LandingSectionBuilder(Context context) : c_(std::move(context)) {}
    Built build(QWidget* parent);

    // The width a section's content gets: the viewport less its padding, at most `maxWidth`.
    static int availableWidth(int viewportWidth, int maxWidth);
    // Cards per row.
    static int statColumns(int available) { return available >= 720 ? 4 : 2; }
    static int solutionColumns(int available) { return available >= 900 ? 2 : 1; }
    static int featureColumns(int available) { return available >= 960 ? 3 : available >= 640 ? 2 : 1; }
    static int planColumns(int available, int plans) { return available >= 900 ? qBound(1, plans, 3) : 1; }
    static int testimonialColumns(int available) { return available >= 900 ? 3 : 1; }
    static int contactColumns(int available) { return available >= 600 ? 2 : 1; }
    // The banner address of the hero: its own, else the branding's auth banner when it is shown; none or an
    // empty text shows the drawn counter instead.
    static std::optional<QString> bannerAddress(const LandingData& data);

private:
    QWidget* section(QWidget* parent, const char* name, const QColor& background, int maxWidth, QWidget*& inner);
    QWidget* header(QWidget* parent, const QString& eyebrow, const QString& title, const QString& subtitle);
    QWidget* card(QWidget* parent, const char* name);
    QWidget* grid(QWidget* parent, const std::vector<QWidget*>& cells, int columns, int spacing);

    QWidget* hero(QWidget* parent);
    QWidget* heroBanner(QWidget* parent);
    QWidget* hardware(QWidget* parent);
    QWidget* statistics(QWidget* parent);
    QWidget* solutions(QWidget* parent);
    QWidget* features(QWidget* parent);
    QWidget* pricing(QWidget* parent);
    QWidget* planCard(QWidget* parent, const LandingPlanItem& plan, int index);
    QWidget* testimonials(QWidget* parent);
    QWidget* faq(QWidget* parent);
    QWidget* downloads(QWidget* parent);
    QWidget* contact(QWidget* parent);
    QWidget* footer(QWidget* parent);

    Context c_;
};

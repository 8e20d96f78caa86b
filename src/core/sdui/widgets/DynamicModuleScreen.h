#pragma once
// The landing page of one tenant module (a salon, a repair shop, a pharmacy, a restaurant): a banner with the
// module's title, description and glyph, a grid of the common tasks of that kind of business, the
// capabilities the tenant has switched on and a short guide. It fetches nothing: everything comes from the
// bootstrap's module and built-in texts. A task card hands its key to `onOpen` (the registry opens the screen
// for it).

#include "core/models/ModuleSchema.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class AdaptiveSheetHost;
class QGridLayout;
class QPushButton;
class QScrollArea;

class DynamicModuleScreen : public QWidget {
    Q_OBJECT
public:
    using OnOpen = std::function<void(const QString& key)>;

    // One task card.
    struct Action {
        QString key;
        QString title;
        QString subtitle;
        char16_t glyph = 0;
        bool operator==(const Action&) const = default;
    };

    // The grid is 3 columns wide from this width of the list on, else 2.
    static constexpr int wideGridWidth = 680;

    explicit DynamicModuleScreen(ModuleSchema module, OnOpen onOpen = {}, QWidget* parent = nullptr);
    ~DynamicModuleScreen() override;

    void setOnOpen(OnOpen onOpen) { onOpen_ = std::move(onOpen); }
    const ModuleSchema& module() const { return module_; }

    // The module's colour: teal for pharmacies, blue for repair and service, pink for salons and bookings,
    // else `primary`.
    static QColor accent(const QString& id, const QColor& primary);
    // The task cards of a kind of business: its three tasks and the catalog and transactions cards, or the
    // default three.
    static std::vector<Action> actions(const QString& id);
    // "has_multi__store" -> "Multi Store"; a leading "has_" or "can_" is dropped.
    static QString label(const QString& name);
    // The labels of the features switched on (JSON true), in the module's order; empty labels dropped.
    static QStringList featureLabels(const ModuleSchema& module);

    int gridColumns() const { return columns_; }
    const std::vector<QPushButton*>& actionCards() const { return cards_; }

    // The information sheet (title, description, number of capabilities).
    void showInfo();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHero(const QColor& accent, int featureCount);
    QWidget* buildHeading(const QString& title, const QString& subtitle);
    QWidget* buildFeatureCard(const QStringList& labels, const QColor& accent);
    QWidget* buildHowItWorks(const QColor& accent);
    void layOutGrid();

    ModuleSchema module_;
    OnOpen onOpen_;
    QScrollArea* scroll_ = nullptr;
    QGridLayout* grid_ = nullptr;
    std::vector<QPushButton*> cards_;
    int columns_ = 0;
    std::unique_ptr<AdaptiveSheetHost> infoSheet_;
};

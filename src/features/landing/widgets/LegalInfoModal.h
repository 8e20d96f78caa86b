#pragma once
// The sheet of the published information pages (terms, privacy, refunds, ...): a row per page, each opening
// the page's viewer above the sheet. A dialog of at most 540 x 650 on wide windows, a sheet from the bottom
// on narrow ones.

#include "features/landing/AppPagesPayload.h"

#include <QCoroTask>
#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>

class AppPagesService;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

class LegalInfoModal : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 540;
    static constexpr int maxHeight = 650;

    // Opens the sheet over `context`'s window; completes when it closes.
    static QCoro::Task<void> show(QWidget* context);

    // The content of the sheet, loading at once on the API client of the running root (none: the direct
    // request only).
    explicit LegalInfoModal(QWidget* parent = nullptr);
    ~LegalInfoModal() override;

    // Loads again, through the server even when a list is kept.
    void retry();
    bool isLoading() const { return loading_; }

    // The icon and colour of a page's row, chosen by its slug (none: the theme's primary colour).
    struct Accent {
        char16_t icon;
        std::optional<QColor> colour;
    };
    static Accent accentFor(const QString& slug);
    // Whether the footer shows, and its text, for the branding's version switch and text.
    static std::optional<QString> footerText(const std::optional<AppPagesPayload>& payload, bool brandingShowsVersion,
                                             const QString& brandingVersion);

Q_SIGNALS:
    void loadSettled();

private:
    QCoro::Task<void> load(bool forceRefresh);
    void render();
    void openPage(const AppPageModel& page);

    std::unique_ptr<AppPagesService> service_;
    bool loading_ = true;
    std::optional<QString> error_;
    std::optional<AppPagesPayload> payload_;
    int generation_ = 0;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QWidget* footer_ = nullptr;
    QLabel* footerLabel_ = nullptr;
};

#pragma once
// The public landing page of the platform: the way in for visitors who are not signed in. Its content comes
// from a LandingProvider made when the page opens (built-in, then the stored copy, then the server's), every
// text passes through the landing translations in the current language, and the page is laid out right to
// left for Arabic and Urdu. A signed-in user is handed over to the home shell, and content that switches the
// landing page off hands over to the sign-in page.

#include "features/landing/LandingThemeTokens.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AuthProvider;
class InteractiveContactForm;
class LandingProvider;
class LocaleProvider;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;
class ThemeProvider;

class LandingScreen : public QWidget {
    Q_OBJECT
public:
    // The top bar shows its text links from this window width on.
    static constexpr int wideBreakpoint = 960;

    enum class Section { features, solutions, hardware, pricing, faq, contact };

    explicit LandingScreen(QWidget* parent = nullptr);
    ~LandingScreen() override;

    LandingProvider* provider() const { return provider_; }
    // The language the page is shown in ("en" without a language holder).
    QString language() const;
    // A landing text in the page's language.
    QString t(const QString& text) const;
    const LandingThemeTokens& tokens() const { return tokens_; }

    // Scrolls to the section when it is shown (animated); false when the section is left out.
    bool scrollToSection(Section section);
    // The home shell for a signed-in user, else the sign-in page on top of this one.
    void navigateToAuth();
    // Opens a landing address outside the client: only http and https addresses, nothing else.
    static void launchExternalUrl(const QString& address);

    // The 13 languages of the dropdown, in order: code, label and flag.
    struct LanguageEntry {
        const char* code;
        const char* label;
        const char* flag;
    };
    static const std::vector<LanguageEntry>& languageEntries();

    bool isDrawerOpen() const;
    void openDrawer();
    void closeDrawer();

Q_SIGNALS:
    // The page was laid out again (content, language, theme or width changed).
    void rebuilt();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void rebuildTopBar();
    void styleTopBar();
    static void discardChildren(QWidget* holder);
    void rebuildDrawer();
    void rebuildContent();
    void handOver(bool toHome);
    void onAuthChanged();
    QComboBox* languageBox(QWidget* parent, const QString& objectName);
    QToolButton* themeToggle(QWidget* parent);
    void toggleTheme();
    void placeDrawer();
    // The width class that decides the layout; a change of it rebuilds the page.
    int layoutKey() const;

    QPointer<AuthProvider> auth_;
    QPointer<ThemeProvider> theme_;
    QPointer<LocaleProvider> locale_;
    LandingProvider* provider_ = nullptr;
    LandingThemeTokens tokens_;
    QStackedWidget* stack_ = nullptr;
    QWidget* page_ = nullptr;
    QFrame* topBar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPointer<QWidget> content_;
    QFrame* scrim_ = nullptr;
    QFrame* drawer_ = nullptr;
    InteractiveContactForm* contactForm_ = nullptr;
    QPointer<QWidget> anchors_[6];
    QVariantAnimation* scrollAnimation_ = nullptr;
    bool handingOver_ = false;
    bool firstShow_ = true;
    // What the page was last laid out for: content revision, language, theme and width rules.
    QString builtSignature_;
};

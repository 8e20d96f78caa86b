#pragma once
#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AuthIllustration;
class QBoxLayout;
class QFrame;
class QLabel;
class QScrollArea;
class QScrollBar;
class QToolButton;
class QVBoxLayout;

// The frame of every page before sign-in. It carries the platform's branding (name, logo, headline and
// colours) and always draws in a light theme of its own, whatever the application's theme mode. From
// 900 px of width it shows a wide card split into the form and an illustration; below that the form
// column alone. The screen gives the form (`child`), a footer under the card and the texts of the card.
//
// Reads the platform branding and, when present, the theme holder from AppProviders, and follows both.
class AuthScaffold : public QWidget {
    Q_OBJECT
public:
    static constexpr int splitBreakpoint = 900;
    static constexpr int cardMaxWidth = 1180;
    static constexpr int cardMaxHeight = 840;
    static constexpr int cardInset = 24;

    explicit AuthScaffold(QWidget* parent = nullptr);
    ~AuthScaffold() override;

    void setTitle(const std::optional<QString>& title);
    void setSubtitle(const std::optional<QString>& subtitle);
    void setTitleIcon(std::optional<char16_t> icon);
    void setHeadline(const std::optional<QString>& headline);
    void setDescription(const std::optional<QString>& description);
    void setShowHeadline(bool showHeadline);
    // The frame takes ownership of the widgets it is given.
    void setTrailingAction(QWidget* action);
    void setChild(QWidget* child);
    void setFooter(QWidget* footer);
    // Shows the server-address button at the top right; none hides it.
    void setOnServerAddress(std::function<void()> onServerAddress);
    void setMaxWidth(int maxWidth);

    // The primary colour of the frame's own theme: the chosen brand colour when the theme holder has one,
    // else the platform branding's.
    QColor primaryColor() const;
    QColor secondaryColor() const;
    QColor background() const;
    // The wide two-halves card is in use.
    bool isSplit() const { return split_; }
    // The brand block uses the headline layout (showHeadline, or a headline given).
    bool usesHeadlineLayout() const { return showHeadline_ || headline_.has_value(); }

    // The primary colour of the frame holding `widget`, else of the application's theme.
    static QColor primaryColorFor(const QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    void rebuildBrandBlock();
    void fillBrandBlock();
    void rebuildTitle();
    void relayout();
    void updateEdgeBar();
    void applySplitSpacing();
    void updateBackButton();
    void placeArtBrand();
    bool brandFitsOnArt() const;
    QWidget* makeLogo(QWidget* parent) const;
    QRect cardRect() const;

    std::optional<QString> title_;
    std::optional<QString> subtitle_;
    std::optional<char16_t> titleIcon_;
    std::optional<QString> headline_;
    std::optional<QString> description_;
    bool showHeadline_ = false;
    std::function<void()> onServerAddress_;
    int maxWidth_ = 460;
    bool split_ = false;
    std::optional<bool> spacingFor_;
    std::optional<bool> brandOnArt_;

    QWidget* body_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    QVBoxLayout* columnLayout_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QWidget* brandBlock_ = nullptr;
    // The brand's name, headline and description, laid over the illustration in the split card.
    QWidget* artBrand_ = nullptr;
    QFrame* card_ = nullptr;
    QWidget* titleRow_ = nullptr;
    QToolButton* backButton_ = nullptr;
    QLabel* titleIconLabel_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* subtitleLabel_ = nullptr;
    QVBoxLayout* cardLayout_ = nullptr;
    QPointer<QWidget> child_;
    QWidget* footerHolder_ = nullptr;
    QPointer<QWidget> footer_;
    QPointer<QWidget> trailing_;
    AuthIllustration* illustration_ = nullptr;
    QScrollBar* edgeBar_ = nullptr;
    QToolButton* serverButton_ = nullptr;
    QMetaObject::Connection navigatorConnection_;
};

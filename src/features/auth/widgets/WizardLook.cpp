/*
 * Supplies the wizard's pictographs, either as a glyph code point or as a ready label. symbol()
 * uses the emoji text where the system has a font for it, and otherwise renders the icon found by
 * glyph(). Both keep their lookup data in function statics, set up on first use.
 */
#include "features/auth/widgets/WizardLook.h"

#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QFontDatabase>
#include <QHash>
#include <QLabel>

// A name missing from the table gives the "widgets" glyph, so the result is always a drawable code
// point.
char16_t WizardLook::glyph(const char* name)
{
    // The wizard's own glyphs, by their Material names. Server-named icons go through SduiIconRegistry.
    static const QHash<QString, char16_t> glyphs{
        {QStringLiteral("arrow_back"), 0xe5c4},     {QStringLiteral("arrow_forward"), 0xe5c8},
        {QStringLiteral("check"), 0xe5ca},          {QStringLiteral("check_circle"), 0xe86c},
        {QStringLiteral("clear"), 0xe14c},          {QStringLiteral("expand_more"), 0xe5cf},
        {QStringLiteral("info"), 0xe88e},           {QStringLiteral("link"), 0xe157},
        {QStringLiteral("lock"), 0xe897},           {QStringLiteral("mail"), 0xe158},
        {QStringLiteral("payments"), 0xef63},       {QStringLiteral("person"), 0xe7fd},
        {QStringLiteral("person_add"), 0xe7fe},     {QStringLiteral("phone"), 0xe0cd},
        {QStringLiteral("public"), 0xe80b},         {QStringLiteral("schedule"), 0xe8b5},
        {QStringLiteral("search"), 0xe8b6},         {QStringLiteral("shopping_bag"), 0xf1cc},
        {QStringLiteral("storefront"), 0xea12},     {QStringLiteral("visibility"), 0xe8f4},
        {QStringLiteral("visibility_off"), 0xe8f5}, {QStringLiteral("widgets"), 0xe1bd},
    };
    return glyphs.value(QString::fromLatin1(name), glyphs.value(QStringLiteral("widgets")));
}

QLabel* WizardLook::symbol(const QString& emoji, const char* iconName, const QColor& iconColour, QWidget* parent)
{
    // The font list is searched once per process, so a font added later is not noticed. The first
    // call needs a running QGuiApplication, as the font database does.
    static const bool hasEmojiFont = [] {
        for (const QString& family : QFontDatabase::families())
            if (family.contains(QLatin1String("Emoji"), Qt::CaseInsensitive))
                return true;
        return false;
    }();
    auto* label = new PlainLabel(parent);
    // With an emoji font, `iconName` and `iconColour` have no effect.
    if (hasEmojiFont)
        label->setText(emoji);
    else
        label->setPixmap(MaterialIcon::pixmap(glyph(iconName), iconColour, 18));
    return label;
}

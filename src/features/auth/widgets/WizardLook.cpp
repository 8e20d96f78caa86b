#include "features/auth/widgets/WizardLook.h"

#include "core/sdui/SduiIconRegistry.h"
#include "core/widgets/MaterialIcon.h"

#include <QFontDatabase>
#include <QLabel>

char16_t WizardLook::glyph(const char* name)
{
    const char32_t code = SduiIconRegistry::resolve(std::optional<QString>(QString::fromLatin1(name))).codePoint;
    return code <= 0xFFFF ? char16_t(code) : char16_t(SduiIconRegistry::modulesIcon().codePoint);
}

QLabel* WizardLook::symbol(const QString& emoji, const char* iconName, const QColor& iconColour, QWidget* parent)
{
    static const bool hasEmojiFont = [] {
        for (const QString& family : QFontDatabase::families())
            if (family.contains(QLatin1String("Emoji"), Qt::CaseInsensitive))
                return true;
        return false;
    }();
    auto* label = new QLabel(parent);
    if (hasEmojiFont)
        label->setText(emoji);
    else
        label->setPixmap(MaterialIcon::pixmap(glyph(iconName), iconColour, 18));
    return label;
}

/*
 * Maps each page transition to the name it is stored under and to the title and subtitle shown for
 * it, and reads a stored name back. pageTransitionFromName compares the text with nameOf for the
 * entries of allPageTransitions, so a new value needs both a case in nameOf and an entry in that
 * array before its name reads back as itself.
 */
#include "core/config/AppPageTransition.h"

QString nameOf(AppPageTransition transition)
{
    switch (transition) {
    case AppPageTransition::slide: return QStringLiteral("slide");
    case AppPageTransition::fade: return QStringLiteral("fade");
    case AppPageTransition::scale: return QStringLiteral("scale");
    case AppPageTransition::none: return QStringLiteral("none");
    }
    // Reached only by a value outside the enum, such as a cast integer; it gets the same fallback
    // that pageTransitionFromName uses.
    return QStringLiteral("slide");
}

AppPageTransition pageTransitionFromName(const QString& name)
{
    for (AppPageTransition t : allPageTransitions) {
        if (nameOf(t) == name)
            return t;
    }
    return AppPageTransition::slide;
}

QString titleOf(AppPageTransition transition)
{
    switch (transition) {
    case AppPageTransition::slide: return QStringLiteral("Slide");
    case AppPageTransition::fade: return QStringLiteral("Fade through");
    case AppPageTransition::scale: return QStringLiteral("Zoom");
    case AppPageTransition::none: return QStringLiteral("Instant");
    }
    return {};
}

QString subtitleOf(AppPageTransition transition)
{
    switch (transition) {
    case AppPageTransition::slide: return QStringLiteral("Horizontal slide, like a desktop app");
    case AppPageTransition::fade: return QStringLiteral("Material 3 cross-fade");
    case AppPageTransition::scale: return QStringLiteral("Subtle scale-in");
    case AppPageTransition::none: return QStringLiteral("Zero latency for fast POS use");
    }
    return {};
}

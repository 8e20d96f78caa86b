#pragma once
// How pages move when one opens another. Stored by name; the order of the values is the order of the choices.

#include <QString>

#include <array>

enum class AppPageTransition { slide, fade, scale, none };

inline constexpr std::array<AppPageTransition, 4> allPageTransitions{
    AppPageTransition::slide, AppPageTransition::fade, AppPageTransition::scale, AppPageTransition::none};

QString nameOf(AppPageTransition transition);
// The value whose name equals the text exactly (case matters); any other text gives `slide`.
AppPageTransition pageTransitionFromName(const QString& name);
// How the appearance settings present the value (English).
QString titleOf(AppPageTransition transition);
QString subtitleOf(AppPageTransition transition);

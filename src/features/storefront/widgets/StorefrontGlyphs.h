/*
 * Names the icons that the storefront's widgets draw as text in an icon font. Each constant is a
 * private-use code point that fits in one UTF-16 unit, so it gives a picture only in a font that
 * maps that code.
 */
#pragma once
// Icon-font code points of the storefront page.
namespace storefrontGlyph {
inline constexpr char16_t bag = 0xf1cc;
inline constexpr char16_t heart = 0xe87d;
inline constexpr char16_t heartOutline = 0xe87e;
inline constexpr char16_t add = 0xe145;
// The product tile paints this as the minus of its quantity stepper; trash is a separate glyph.
inline constexpr char16_t remove = 0xe15b;
inline constexpr char16_t star = 0xe838;
inline constexpr char16_t starOutline = 0xe83a;
inline constexpr char16_t trash = 0xe872;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t personOutline = 0xe7ff;
inline constexpr char16_t phone = 0xe0cd;
inline constexpr char16_t place = 0xe0c8;
inline constexpr char16_t sun = 0xe518;
inline constexpr char16_t moon = 0xe51c;
inline constexpr char16_t verified = 0xef76;
// The product tile shows this while a picture's address is known but the picture is not loaded;
// bag is for a tile without an address.
inline constexpr char16_t box = 0xe1a1;
inline constexpr char16_t truck = 0xe558;
inline constexpr char16_t copy = 0xe14d;
inline constexpr char16_t shield = 0xe9e0;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t arrow = 0xe5c8;
inline constexpr char16_t error = 0xe000;
inline constexpr char16_t logout = 0xe9ba;
inline constexpr char16_t radioOff = 0xe836;
inline constexpr char16_t radioOn = 0xe837;
} // namespace storefrontGlyph

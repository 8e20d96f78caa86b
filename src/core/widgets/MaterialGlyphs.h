#pragma once
// Code points of the Material Icons glyphs that many screens draw (see MaterialIcon), named after the font's
// own names, so that a screen says which icon it shows instead of repeating its number.

namespace glyph {

inline constexpr char16_t add = 0xe145;
inline constexpr char16_t addBusiness = 0xe729;
inline constexpr char16_t addTask = 0xf23a;
inline constexpr char16_t apps = 0xe5c3;
inline constexpr char16_t arrowDownward = 0xe5db;
inline constexpr char16_t arrowUpward = 0xe5d8;
inline constexpr char16_t assignment = 0xe85d;
inline constexpr char16_t build = 0xe869;
inline constexpr char16_t calendarMonth = 0xebcc;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t checkCircleOutline = 0xe92d;
inline constexpr char16_t checked = 0xe834; // check_box
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t cloudDone = 0xe2bf;
inline constexpr char16_t contentCut = 0xe14e;
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t dragIndicator = 0xe945; // drag_indicator
inline constexpr char16_t dropDown = 0xe5c5; // arrow_drop_down
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t eventAvailable = 0xe614;
inline constexpr char16_t eventBusy = 0xe615;
inline constexpr char16_t expandMore = 0xe5cf;
inline constexpr char16_t infoOutline = 0xe88f;
inline constexpr char16_t inventory2 = 0xe1a1;
inline constexpr char16_t lightbulbOutline = 0xe90f;
inline constexpr char16_t localPharmacy = 0xe550;
inline constexpr char16_t lock = 0xe897;
inline constexpr char16_t mail = 0xe158;
inline constexpr char16_t medical = 0xe1b5;
inline constexpr char16_t medicalInformation = 0xebed;
inline constexpr char16_t moveToSection = 0xe8d4; // swap_horiz
inline constexpr char16_t pause = 0xe034;
inline constexpr char16_t people = 0xe7fb;
inline constexpr char16_t pictureAsPdf = 0xe415;
inline constexpr char16_t pointOfSale = 0xf17e;
inline constexpr char16_t print = 0xe8ad;
inline constexpr char16_t receiptLong = 0xef6e;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t restaurant = 0xe56c;
inline constexpr char16_t search = 0xe8b6;
inline constexpr char16_t shoppingBag = 0xf1cc;
inline constexpr char16_t shoppingCart = 0xe8cc;
inline constexpr char16_t soupKitchen = 0xe7d3;
inline constexpr char16_t star = 0xe838;
inline constexpr char16_t storefront = 0xea12;
inline constexpr char16_t subEntryArrow = 0xe5da; // subdirectory_arrow_right
inline constexpr char16_t tableRestaurant = 0xeac6;
// The font calls it "delete", which C++ keeps for itself.
inline constexpr char16_t trash = 0xe872;
inline constexpr char16_t unchecked = 0xe835; // check_box_outline_blank

} // namespace glyph

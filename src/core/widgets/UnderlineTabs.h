#pragma once
// The app's tab look: plain labels on the page's ground, the chosen one in the primary colour over a 2 px
// line, and a hairline under the whole row. Server pages with tabs and the shop's sheets share it.

class QTabBar;
class QTabWidget;

namespace UnderlineTabs {
// Styles the bar in the current theme's colours.
void apply(QTabBar* bar);
// The same for a tab widget, whose pages then sit on the sheet without a frame of their own.
void apply(QTabWidget* tabs);
} // namespace UnderlineTabs

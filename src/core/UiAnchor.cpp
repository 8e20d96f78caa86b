// Keeps the widget library non-empty while it has no other sources.
namespace merka_ui_anchor { int anchor = 0; }

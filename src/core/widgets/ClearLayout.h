#pragma once

class QLayout;

// Empties a layout that a screen fills again on every redraw: each widget leaves the widget tree at once
// (so lookups by name find only the new ones) and is deleted from the event loop (it may be the sender of
// the signal that caused the redraw); nested layouts are emptied and deleted.
void clearLayout(QLayout* layout);

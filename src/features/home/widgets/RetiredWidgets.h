#pragma once

class QLayout;

// Empties a layout of the home shell's navigation that is made again whenever what it shows changes. As
// clearLayout does, each widget leaves the lookups by name at once (it and everything in it lose their
// names) and is deleted from the event loop (it may be the sender of the signal that caused the rebuild);
// unlike it, the widgets stay hidden under their parent until then: taking a made tree of widgets out from
// under its parent styles every widget in it once more, which for a large menu costs as much as making it.
void retireLayoutWidgets(QLayout* layout);

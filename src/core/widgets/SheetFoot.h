#pragma once
// The foot of a dialog or sheet below its scrolling body (a FittingScrollArea): the place of its error line
// and its action buttons, which stay in view however long the body grows.

class QBoxLayout;
class QVBoxLayout;

// Adds the foot under everything `outer` holds (with the margins of a sheet's body) and returns its column.
QVBoxLayout* addSheetFoot(QBoxLayout* outer);

#pragma once
// A rounded card on the theme's surface with a thin outline, for screens that lay out their own rows in it.

#include <QString>

class QFrame;
class QWidget;

// The style names the card by `objectName`, so cards nested in it keep their own look.
QFrame* makeSurfaceCard(QWidget* parent, const QString& objectName);

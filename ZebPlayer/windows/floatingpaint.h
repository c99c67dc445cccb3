#pragma once

class QWidget;

// The black rounded body (corner radius 5, no outline) that the floating tool windows paint
// under their own style.
void paintFloatingBackground(QWidget* widget);

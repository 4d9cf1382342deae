#pragma once
class QWidget;

// Places a signature window 200 pixels left of and above the centre of its screen,
// counted from the desktop's origin; the window keeps its size.
void placeSignatureWindow(QWidget *window);

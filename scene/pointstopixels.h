#pragma once
// A length in PDF points in screen pixels: points × logical dpi × device pixel ratio / 72.
double pointsToPixels(double points);

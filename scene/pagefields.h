#pragma once
// Page margins, handed by value from the margins dialog to the document view and the page scene.
struct PageFields {
    int units = 0;      // 0 points, 1 millimetres (2.83 points each)
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

#pragma once
// Which pages a header/footer profile, the recognition settings or a split touch.
enum RangeState {
    AllState = 1,          // every page
    EvenState = 2,         // even page numbers
    NotEvenState = 3,      // odd page numbers
    LimitedRangeState = 4  // the pages of a range text such as 1,3-9,48
};

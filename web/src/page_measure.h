#pragma once
// Timing a level's frames in the browser (see page_measure.cpp).

namespace page {

// The build index the page's address asks to measure, or -1.
int MeasureRequested();
// Plays and times the level; its line goes to the console.
void MeasureLevel(int buildIndex);

}  // namespace page

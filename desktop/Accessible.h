// What a screen reader and a keyboard user get of the two windows: the edit boxes' names, the
// picture as an image with a description of what the last Draw drew, and F6 between the windows.
#pragma once

#include <functional>

class TControl_Panel;
class TDraw2D;

// Names each edit box by what it holds ("A, x" ... "y to"), names the picture and lets the
// keyboard reach it, describes it as blank, and gives both windows F6 to the other one.
void makeAccessible(TControl_Panel &panel, TDraw2D &draw);

// Runs the Draw action, then sets the picture's description to what it drew; a fault is
// described first (before its error box shows) and then passed on.
void describedDraw(TDraw2D *draw, const std::function<void()> &action);

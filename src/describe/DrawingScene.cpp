/*
 * Copies a drawing's window, triangle, vertex images and switches into a describe::Scene, naming a
 * typed map by its two formulas in UTF-8, and moves any error text in as given.
 */
#include "describe/DrawingScene.h"

#include "ext/Utf8.h"

#include <utility>

namespace describe {

Scene sceneOf(const engine::Drawing &d, std::optional<std::string> error)
{
    Scene s;
    s.x1 = d.x1;
    s.x2 = d.x2;
    s.y1 = d.y1;
    s.y2 = d.y2;
    s.A = planePointOf(d.A);
    s.B = planePointOf(d.B);
    s.C = planePointOf(d.C);
    s.FA = planePointOf(d.FA);
    s.FB = planePointOf(d.FB);
    s.FC = planePointOf(d.FC);
    s.trueImage = d.TrueImage;
    s.grid = d.Grid;
    // The built-in map leaves map empty, which picture() reads as the plain name "F".
    if (!d.map.isBuiltIn())
        s.map = "(" + ext::toUtf8(d.map.text(0)) + ", " + ext::toUtf8(d.map.text(1)) + ")";
    s.error = std::move(error);
    return s;
}

} // namespace describe

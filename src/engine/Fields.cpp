// The drawing's shown fields as plain numbers.
#include "engine/Fields.h"

namespace engine {

ShownNumbers shownNumbers(const Drawing &d)
{
    ShownNumbers r{};
    std::size_t i = 0;
    for (const ShownField &f : kShownFields) {
        if (f.number) {
            r[i++] = d.*f.number;
        } else {
            const TPoint2D &p = d.*f.point;
            r[i++] = p.x;
            r[i++] = p.y;
        }
    }
    return r;
}

} // namespace engine

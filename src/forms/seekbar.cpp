#include "forms/seekbar.h"

#include "forms/accessible.h"

#include <cmath>

namespace tw {

SeekBarLabel::SeekBarLabel(QWidget *parent) : QLabel(parent) { installPlayerAccessibility(); }

SeekBarLabel::Times SeekBarLabel::times() const
{
    if (!times_)
        return {};
    // Nothing loaded reads as -1, a lost track as anything: the bar is empty then.
    const Times t = times_();
    const auto seconds = [](double s) { return std::isfinite(s) && s > 0 ? s : 0.0; };
    const double length = seconds(t.length);
    return {qMin(seconds(t.position), length), length};
}

} // namespace tw

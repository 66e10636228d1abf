/*
 * Steps a slider through its Qt properties and reports whether its value really moved.
 */
#include "app/FaderStep.h"

#include <QVariant>

#include <algorithm>

namespace kv {

bool FaderStep::Move(QObject* slider, double delta)
{
    if (!slider) return false;
    const double from = slider->property("from").toDouble();
    const double to = slider->property("to").toDouble();
    const double before = slider->property("value").toDouble();
    // clamp needs the lower bound first, and from may exceed to: from 10, to 0, value 1, delta -3
    // gives 0.
    const double after = std::clamp(before + delta, std::min(from, to), std::max(from, to));
    if (after == before) return false;
    slider->setProperty("value", after);
    return slider->property("value").toDouble() != before;
}

} // namespace kv

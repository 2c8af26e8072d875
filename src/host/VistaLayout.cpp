/*
 * Computes the compact view's rectangles for one slot: layoutVista picks row, wide or tall from
 * the slot's shape and a uniform scale, then hands a box to layOutTall or layOutRowOrWide. Those
 * two fill the layout fields and call layOutMeters for the three bars when there is room. Slots
 * above the design size are laid out at that size, and every rectangle is then scaled back up
 * about the inner box's corner; the factor is kept in scale for text. Fields a layout does not set
 * keep their defaults.
 */
#include "host/VistaLayout.h"

#include <algorithm>

namespace
{
using Rect = juce::Rectangle<float>;

// Three bars centred in three equal columns, with the band names below them when asked.
void layOutMeters (VistaLayout& layout, Rect area, bool withLabels, float barWidthLimit)
{
    const float columnWidth = area.getWidth() / 3.0f;
    layout.smallBandLabels = columnWidth < 32.0f;
    const float labelHeight = std::min (area.getHeight(), 10.0f);
    // Each bar keeps at least 3 pixels of its column free, and barWidthLimit caps it: 8 in tall
    // slots, the padding in row and wide ones.
    const float barWidth = std::min (barWidthLimit, columnWidth - 3.0f);

    for (int i = 0; i < 3; ++i)
    {
        const float columnX = area.getX() + (float) i * columnWidth;
        const float barX = columnX + (std::max (0.0f, columnWidth) - barWidth) / 2.0f;
        if (withLabels)
        {
            layout.bandLabels[(size_t) i] = { columnX, area.getBottom() - labelHeight, std::max (0.0f, columnWidth),
                                              labelHeight };
            layout.meters[(size_t) i] = { barX, area.getY() + 1.0f, barWidth, area.getHeight() - labelHeight - 2.0f };
        }
        else
        {
            layout.meters[(size_t) i] = { barX, area.getY(), barWidth, area.getHeight() };
        }
    }
}

void layOutTall (VistaLayout& layout, Rect box)
{
    layout.centredValue = true;
    const float w = std::max (0.0f, box.getWidth() - 8.0f);
    const float h = std::max (0.0f, box.getHeight() - 8.0f);
    const float x = box.getX() + 4.0f;
    const float y = box.getY() + 4.0f;

    layout.label = { x, y, w, std::min (h, 11.0f) };
    const float rest = h - layout.label.getHeight();

    // The knob leaves 13 pixels under it for the value, is no wider than the box and is at least
    // 12. k is the height it takes; a knob taller than what is left is centred over that space by
    // a negative offset.
    const float size = std::max (12.0f, std::min (rest - 13.0f, w));
    const float k = std::min (size, rest);
    layout.knob = { x + (w - size) / 2.0f, y + layout.label.getHeight() + (k - size) / 2.0f, size, size };
    layout.smallText = w < 44.0f;
    layout.ticks = size >= 44.0f;

    const float rest2 = rest - k;
    layout.value = { x, y + layout.label.getHeight() + k, w, std::min (rest2, 13.0f) };

    // Bars appear only when the box is at least 48 taller than wide. An 80 by 200 slot gives a 66
    // by 186 box: 186 - 24 - 66 = 96, with 92 left under the value, so a 60-high bar area with
    // band names.
    if (h - 24.0f - w >= 24.0f)
    {
        const float rest3 = rest2 - layout.value.getHeight();
        const float gap = std::min (rest3, 4.0f);
        const float rest4 = rest3 - gap;
        layOutMeters (layout, { x, layout.value.getBottom() + gap, w, std::clamp (rest4, 0.0f, 60.0f) }, rest4 >= 34.0f,
                      8.0f);
    }
}

void layOutRowOrWide (VistaLayout& layout, Rect box)
{
    const bool isRow = layout.mode == VistaLayout::row;
    const float pad = isRow ? 6.0f : 8.0f;

    const Rect a = isRow ? Rect (box.getX() + 3.0f, box.getY(), std::max (0.0f, box.getWidth() - 6.0f), box.getHeight())
                         : Rect (box.getX() + 4.0f, box.getY() + 3.0f, std::max (0.0f, box.getWidth() - 8.0f),
                                 std::max (0.0f, box.getHeight() - 6.0f));
    const float k0 = isRow ? std::max (12.0f, box.getHeight() - 4.0f) : a.getHeight();

    struct Choice
    {
        float textWidth;
        bool meters;
    };
    // Widest text with bars first, then the same widths without bars; the first whose knob,
    // 2-pixel gap, text and (with bars) padding plus 26 fit the width wins. A 200 by 30 row has
    // width 188 and knob 20: 20 + 2 + 62 + 6 + 26 = 116, so the first choice fits.
    static constexpr Choice choices[] = { { 62.0f, true },  { 44.0f, true },  { 28.0f, true },
                                          { 62.0f, false }, { 44.0f, false }, { 28.0f, false } };

    float textWidth = 0.0f;
    float size = k0;
    bool meters = false;
    bool fits = false;
    for (const auto& c : choices)
    {
        if (k0 + 2.0f + c.textWidth + (c.meters ? pad + 26.0f : 0.0f) <= a.getWidth())
        {
            textWidth = c.textWidth;
            meters = c.meters;
            fits = true;
            break;
        }
    }
    if (! fits)
    {
        // Nothing fits: the text keeps at least 14 pixels and the knob shrinks into the rest, down
        // to zero.
        textWidth = std::max (14.0f, a.getWidth() - k0 - 2.0f);
        size = std::max (0.0f, std::min (k0, a.getWidth() - 2.0f - textWidth));
    }
    layout.smallText = textWidth < 40.0f;

    const float ry = isRow ? box.getY() : a.getY();
    const float rh = isRow ? box.getHeight() : a.getHeight();
    layout.knob = { a.getX(), ry + rh / 2.0f - size / 2.0f, size, size };
    layout.ticks = size >= 44.0f;

    const float tx = a.getX() + size + 2.0f;
    float ty = ry;
    float th = rh;
    if (! isRow)
    {
        th = std::min (rh, 30.0f);
        ty = ry + (rh - th) / 2.0f;
    }

    if (textWidth >= 20.0f)
    {
        const float half = th / 2.0f;
        const float m = isRow ? 1.0f : 0.0f;
        layout.label = { tx, ty + m, textWidth, std::max (0.0f, half - m) };
        th = std::max (0.0f, th - half - m);
        ty += half;
    }
    layout.value = { tx, ty, textWidth, th };

    if (meters)
    {
        const float mx = tx + textWidth + pad;
        const float s = isRow ? 3.0f : 1.0f;
        const float room = std::min (a.getRight() - mx, isRow ? 60.0f : 120.0f);
        const Rect area { mx, a.getY() + s, room, std::max (0.0f, a.getHeight() - 2.0f * s) };
        // Band names appear only in wide slots at least 46 high with 45 pixels of room.
        const bool withLabels = ! isRow && a.getHeight() >= 46.0f && room >= 45.0f;
        layOutMeters (layout, area, withLabels, pad);
    }
}

Rect scaledAbout (Rect r, juce::Point<float> origin, float g)
{
    if (r.isEmpty())
        return r;
    return { origin.x + (r.getX() - origin.x) * g, origin.y + (r.getY() - origin.y) * g, r.getWidth() * g,
             r.getHeight() * g };
}
} // namespace

VistaLayout layoutVista (juce::Rectangle<float> bounds)
{
    VistaLayout layout;
    const float w = bounds.getWidth();
    const float h = bounds.getHeight();
    layout.mode = h < 40.0f ? VistaLayout::row : (w >= 1.5f * h ? VistaLayout::wide : VistaLayout::tall);

    const Rect inner { bounds.getX() + 3.0f, bounds.getY() + 3.0f, std::max (0.0f, w - 6.0f),
                       std::max (0.0f, h - 6.0f) };

    float g = 1.0f;
    if (layout.mode == VistaLayout::wide)
        g = std::min (inner.getWidth() / VistaLayout::designWidth, inner.getHeight() / VistaLayout::designHeight);
    else if (layout.mode == VistaLayout::tall)
        g = inner.getWidth() / VistaLayout::tallDesignWidth;

    const auto layOut = [&layout] (Rect box)
    {
        if (layout.mode == VistaLayout::tall)
            layOutTall (layout, box);
        else
            layOutRowOrWide (layout, box);
    };

    // Row slots, and slots at or under the design size, are laid out at their own size and never
    // shrunk.
    if (g <= 1.0f)
    {
        layOut (inner);
        return layout;
    }

    // A wide 486 by 134 slot has an inner area of 480 by 128, so g = min (2, 2) = 2; it is laid
    // out at 240 by 64 and then doubled.
    layOut ({ inner.getX(), inner.getY(), inner.getWidth() / g, inner.getHeight() / g });

    const auto origin = inner.getPosition();
    for (auto* r : { &layout.knob, &layout.label, &layout.value })
        *r = scaledAbout (*r, origin, g);
    for (size_t i = 0; i < 3; ++i)
    {
        layout.meters[i] = scaledAbout (layout.meters[i], origin, g);
        layout.bandLabels[i] = scaledAbout (layout.bandLabels[i], origin, g);
    }
    layout.scale = g;
    return layout;
}

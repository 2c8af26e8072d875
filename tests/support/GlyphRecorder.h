#pragma once

#include "look/TextContrast.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

// Paints through the framework's software renderer and notes, for every glyph, the colour it is
// drawn in and the colour of the pixels it lands on just before it is drawn: the text and the
// background a reader sees, whatever component, look or framework widget drew them.
class GlyphRecorder : public juce::LowLevelGraphicsContext
{
public:
    struct Glyph
    {
        juce::Point<float> at; // the start of the glyph's baseline, in image pixels
        float height = 0.0f;
        juce::Colour text, background; // the text as it lands on the background, and that background
        double contrast() const { return contrastRatio (text, background); }
    };

    // Paints a component (and its children) onto an opaque image of its size.
    static std::vector<Glyph> glyphsOf (juce::Component& component)
    {
        return record (component.getWidth(), component.getHeight(),
                       [&] (juce::Graphics& g) { component.paintEntireComponent (g, true); });
    }

    template <typename Painting> static std::vector<Glyph> record (int width, int height, Painting&& paint)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), false);
        image.clear (image.getBounds(), juce::Colours::black);
        GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            paint (g);
        }
        return recorder.glyphs;
    }

    explicit GlyphRecorder (juce::Image& target)
        : image (target)
        , inner (target)
    {
        states.push_back ({});
    }

    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int> o) override
    {
        state().transform = juce::AffineTransform::translation (o).followedBy (state().transform);
        inner.setOrigin (o);
    }
    void addTransform (const juce::AffineTransform& t) override
    {
        state().transform = t.followedBy (state().transform);
        inner.addTransform (t);
    }
    float getPhysicalPixelScaleFactor() override { return inner.getPhysicalPixelScaleFactor(); }
    bool clipToRectangle (const juce::Rectangle<int>& r) override { return inner.clipToRectangle (r); }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override { return inner.clipToRectangleList (r); }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override { inner.excludeClipRectangle (r); }
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override { inner.clipToPath (p, t); }
    void clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) override
    {
        inner.clipToImageAlpha (i, t);
    }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override { return inner.clipRegionIntersects (r); }
    juce::Rectangle<int> getClipBounds() const override { return inner.getClipBounds(); }
    bool isClipEmpty() const override { return inner.isClipEmpty(); }
    void saveState() override
    {
        states.push_back (state());
        inner.saveState();
    }
    void restoreState() override
    {
        if (states.size() > 1)
            states.pop_back();
        inner.restoreState();
    }
    void beginTransparencyLayer (float opacity) override
    {
        states.push_back (state());
        state().layerOpacity *= opacity;
        inner.beginTransparencyLayer (opacity);
    }
    void endTransparencyLayer() override
    {
        if (states.size() > 1)
            states.pop_back();
        inner.endTransparencyLayer();
    }
    void setFill (const juce::FillType& f) override
    {
        state().fill = f;
        inner.setFill (f);
    }
    void setOpacity (float o) override
    {
        state().opacity = o;
        inner.setOpacity (o);
    }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override { inner.setInterpolationQuality (q); }
    void fillRect (const juce::Rectangle<int>& r, bool replace) override { inner.fillRect (r, replace); }
    void fillRect (const juce::Rectangle<float>& r) override { inner.fillRect (r); }
    void fillRectList (const juce::RectangleList<float>& r) override { inner.fillRectList (r); }
    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override { inner.fillPath (p, t); }
    void drawImage (const juce::Image& i, const juce::AffineTransform& t) override { inner.drawImage (i, t); }
    void drawLine (const juce::Line<float>& l) override { inner.drawLine (l); }
    void setFont (const juce::Font& f) override { inner.setFont (f); }
    const juce::Font& getFont() override { return inner.getFont(); }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        note (t);
        inner.drawGlyph (glyphNumber, t);
    }

    std::vector<Glyph> glyphs;

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::FillType fill;
        float opacity = 1.0f, layerOpacity = 1.0f;
    };

    State& state() { return states.back(); }

    // The background is the commonest colour among a few points of the glyph's box (the box
    // of an average glyph: about half as wide as the font is high), read before it is drawn.
    void note (const juce::AffineTransform& t)
    {
        // Glyphs drawn fully transparent are for screen readers only (the framework draws an
        // alert's message once more that way).
        const auto& s = state();
        const auto colour = s.fill.colour.withMultipliedAlpha (s.opacity * s.layerOpacity);
        if (! s.fill.isColour() || colour.getFloatAlpha() < 0.02f)
            return;

        const float h = getFont().getHeight();
        const auto toImage = t.followedBy (s.transform);
        std::map<juce::uint32, int> counts;
        for (const float fx : { 0.1f, 0.25f, 0.4f })
            for (const float fy : { 0.15f, 0.35f, 0.55f })
            {
                auto p = juce::Point<float> (fx * h, -fy * h).transformedBy (toImage).toInt();
                p = image.getBounds().getConstrainedPoint (p);
                ++counts[image.getPixelAt (p.x, p.y).getARGB()];
            }
        const auto commonest = std::max_element (counts.begin(), counts.end(),
                                                 [] (const auto& a, const auto& b) { return a.second < b.second; });

        Glyph glyph;
        glyph.at = juce::Point<float>().transformedBy (toImage);
        glyph.height = h * std::sqrt (std::abs (toImage.getDeterminant()));
        glyph.background = juce::Colour (commonest->first).withAlpha ((juce::uint8) 255);
        glyph.text = glyph.background.overlaidWith (colour);
        glyphs.push_back (glyph);
    }

    juce::Image& image;
    juce::LowLevelGraphicsSoftwareRenderer inner;
    std::vector<State> states;
};

#pragma once

// The saturation of one band, per channel: the band is driven into its curve and either
// only the new harmonics are added (ADD) or the whole band passes the curve (MELT).
// Placeholder stage: processed and reference samples are the input times the band level.
class BandSaturator
{
public:
    struct Output
    {
        double processed = 0.0;
        double reference = 0.0;
    };

    struct Controls
    {
        double fundir = 0.0;
        double calorDb = 0.0;
        double par = 0.0;
        double nivelGain = 1.0;
        double hardness = 0.0;
        double liftGain = 1.0;
        double level = 0.5;
    };

    void prepare (double newRate, int /*bandIndex*/) noexcept { rate = newRate; }

    void reset (int type) noexcept
    {
        currentType = type;
        typeFade = 1.0;
    }

    void advanceTypeFade (int /*targetType*/, double /*rampStep*/) noexcept {}

    // Recomputes the curve when drive, asymmetry, hardness or type moved.
    void refreshCurves (const Controls&, int /*type*/) noexcept {}

    Output process (int /*channel*/, double z, const Controls& c) noexcept
    {
        const double y = z * c.nivelGain;
        return { y, y };
    }

    void flushTinyStates() noexcept {}

private:
    double rate = 48000.0;
    int currentType = 0;
    double typeFade = 1.0;
};

#pragma once

// The parameter values the signal path reads once per block, in the parameters' own units
// (Hz, dB, percent, 0/1 for switches, item index for choices). The processor fills one from
// its parameters for every block; the defaults are the parameters' defaults.
struct ParameterValues
{
    struct Band
    {
        float fundir = 0.0f;
        float calor = 0.0f;
        float par = 0.0f;
        float nivel = 0.0f;
        float solo = 0.0f;
        float tipo = 0.0f;
        float modo = 0.0f;
    };

    float xlow = 180.0f;
    float xhigh = 3200.0f;
    float midFrom = 180.0f;
    float midTo = 3200.0f;
    float hiTo = 20000.0f;
    float entrada = 0.0f;
    float mezcla = 100.0f;
    float salida = 0.0f;
    float delta = 0.0f;
    float match = 0.0f;
    float calidad = 1.0f;
    float bypass = 0.0f;
    float loSub = 0.0f;
    float dureza = 0.0f;
    float techo = 0.0f;
    float clip = 0.0f;
    float levantar = 0.0f;
    float fase = 0.0f; // the band split: 0 minimum phase, 1 linear phase
    Band bands[3];
};

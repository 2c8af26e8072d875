/*
 * Holds, for each parameter the signal path reads, a pointer to the framework's atomic raw value,
 * with the same layout of shared fields and three bands as ParameterValues. fromTree resolves
 * every pointer by its string ID through the tree. values() then copies each value into a plain
 * ParameterValues, so one block works from numbers that stay fixed while the host or the editor
 * keeps writing. The two methods must stay in step: values() dereferences every pointer without a
 * check, so a field read there has to be filled in fromTree.
 */
#pragma once

#include "core/Parameters.h"
#include "dsp/ParameterValues.h"

#include <atomic>

// Pointers to the framework's raw (unnormalised, atomic) parameter values, fetched once at
// construction so that the audio thread never searches parameters by string.
struct RawParams
{
    // The pointers for one band; bands[b] is filled from the IDs ParamIDs::band gives for b.
    struct Band
    {
        std::atomic<float>* fundir = nullptr;
        std::atomic<float>* calor = nullptr;
        std::atomic<float>* par = nullptr;
        std::atomic<float>* nivel = nullptr;
        std::atomic<float>* solo = nullptr;
        std::atomic<float>* tipo = nullptr;
        std::atomic<float>* modo = nullptr;
    };

    std::atomic<float>* xlow = nullptr;
    std::atomic<float>* xhigh = nullptr;
    std::atomic<float>* midFrom = nullptr;
    std::atomic<float>* midTo = nullptr;
    std::atomic<float>* hiTo = nullptr;
    std::atomic<float>* entrada = nullptr;
    std::atomic<float>* mezcla = nullptr;
    std::atomic<float>* salida = nullptr;
    std::atomic<float>* delta = nullptr;
    std::atomic<float>* match = nullptr;
    std::atomic<float>* calidad = nullptr;
    std::atomic<float>* bypass = nullptr;
    std::atomic<float>* loSub = nullptr;
    std::atomic<float>* dureza = nullptr;
    std::atomic<float>* techo = nullptr;
    std::atomic<float>* clip = nullptr;
    std::atomic<float>* levantar = nullptr;
    std::atomic<float>* fase = nullptr;
    // Indexed 0 to 2 by the loops in both values() and fromTree.
    Band bands[3];

    // The values now, for one block of the signal path.
    ParameterValues values() const noexcept
    {
        // Relaxed loads: each value is atomic on its own, and nothing orders one parameter against
        // another, so a block may see one of two values written together and not the other.
        const auto get = [] (const std::atomic<float>* p) { return p->load (std::memory_order_relaxed); };
        ParameterValues v;
        v.xlow = get (xlow);
        v.xhigh = get (xhigh);
        v.midFrom = get (midFrom);
        v.midTo = get (midTo);
        v.hiTo = get (hiTo);
        v.entrada = get (entrada);
        v.mezcla = get (mezcla);
        v.salida = get (salida);
        v.delta = get (delta);
        v.match = get (match);
        v.calidad = get (calidad);
        v.bypass = get (bypass);
        v.loSub = get (loSub);
        v.dureza = get (dureza);
        v.techo = get (techo);
        v.clip = get (clip);
        v.levantar = get (levantar);
        v.fase = get (fase);
        // Copies the same seven fields per band that fromTree fills, into the matching band of the
        // result.
        for (int b = 0; b < 3; ++b)
        {
            const auto& from = bands[b];
            auto& to = v.bands[b];
            to.fundir = get (from.fundir);
            to.calor = get (from.calor);
            to.par = get (from.par);
            to.nivel = get (from.nivel);
            to.solo = get (from.solo);
            to.tipo = get (from.tipo);
            to.modo = get (from.modo);
        }
        return v;
    }

    static RawParams fromTree (juce::AudioProcessorValueTreeState& tree)
    {
        const auto get = [&tree] (const juce::String& id)
        {
            // A null result means the ID is not in the layout.
            auto* p = tree.getRawParameterValue (id);
            // The check stops only debug builds; values() would dereference whatever is stored
            // here, so each ID must exist in the layout.
            jassert (p != nullptr);
            return p;
        };

        RawParams r;
        r.xlow = get (ParamIDs::xlow);
        r.xhigh = get (ParamIDs::xhigh);
        r.midFrom = get (ParamIDs::midFrom);
        r.midTo = get (ParamIDs::midTo);
        r.hiTo = get (ParamIDs::hiTo);
        r.entrada = get (ParamIDs::entrada);
        r.mezcla = get (ParamIDs::mezcla);
        r.salida = get (ParamIDs::salida);
        r.delta = get (ParamIDs::delta);
        r.match = get (ParamIDs::match);
        r.calidad = get (ParamIDs::calidad);
        r.bypass = get (ParamIDs::bypass);
        r.loSub = get (ParamIDs::loSub);
        r.dureza = get (ParamIDs::dureza);
        r.techo = get (ParamIDs::techo);
        r.clip = get (ParamIDs::clip);
        r.levantar = get (ParamIDs::levantar);
        r.fase = get (ParamIDs::fase);

        // Resolves the same three bands and seven per-band IDs that values() reads.
        for (int b = 0; b < 3; ++b)
        {
            auto& band = r.bands[b];
            band.fundir = get (ParamIDs::band (b, ParamIDs::fundir));
            band.calor = get (ParamIDs::band (b, ParamIDs::calor));
            band.par = get (ParamIDs::band (b, ParamIDs::par));
            band.nivel = get (ParamIDs::band (b, ParamIDs::nivel));
            band.solo = get (ParamIDs::band (b, ParamIDs::solo));
            band.tipo = get (ParamIDs::band (b, ParamIDs::tipo));
            band.modo = get (ParamIDs::band (b, ParamIDs::modo));
        }
        return r;
    }
};

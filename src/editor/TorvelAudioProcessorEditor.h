#pragma once

#include "editor/TorvelContent.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in window: resizable at a fixed 1000 : 672 aspect between 750 × 504 and 2000 × 1344,
// showing the content scaled as a whole, and remembering its size in the processor.
class TorvelAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr double aspectRatio = 1000.0 / 672.0;
    static constexpr int minWidth = 750, minHeight = 504, maxWidth = 2000, maxHeight = 1344;

    explicit TorvelAudioProcessorEditor (TorvelAudioProcessor& processor);
    ~TorvelAudioProcessorEditor() override;

    void resized() override;
    void parentHierarchyChanged() override;

    TorvelContent& getContent() noexcept { return content; }

private:
    TorvelAudioProcessor& torvel;
    TorvelContent content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvelAudioProcessorEditor)
};

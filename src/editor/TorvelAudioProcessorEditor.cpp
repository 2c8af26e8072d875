#include "editor/TorvelAudioProcessorEditor.h"

#include "core/TorvelAudioProcessor.h"

TorvelAudioProcessorEditor::TorvelAudioProcessorEditor (TorvelAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , torvel (p)
    , content (p)
{
    // Read before the first layout, which stores the size this window opens at.
    const int storedWidth = torvel.editorWidth.load(), storedHeight = torvel.editorHeight.load();

    addAndMakeVisible (content);
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    setSize (TorvelContent::canvasWidth, TorvelContent::canvasHeight);

    if (storedWidth > 0 && storedHeight > 0)
    {
        const int width = storedWidth, height = juce::roundToInt (storedWidth / aspectRatio);
        if (width >= minWidth && width <= maxWidth && height >= minHeight && height <= maxHeight)
            setSize (width, height);
    }
}

TorvelAudioProcessorEditor::~TorvelAudioProcessorEditor()
{
    content.keyboardRouting.listenToHostWindow (nullptr);
}

void TorvelAudioProcessorEditor::parentHierarchyChanged()
{
    // The window at the top (inside a plug-in host the framework's own, which holds this one)
    // gets the keys when nothing in here has the focus.
    content.keyboardRouting.listenToHostWindow (getTopLevelComponent());
}

void TorvelAudioProcessorEditor::resized()
{
    const float scale = (float) getWidth() / (float) TorvelContent::canvasWidth;
    content.setTransform (juce::AffineTransform::scale (scale));
    content.setBounds (0, 0, TorvelContent::canvasWidth, TorvelContent::canvasHeight);

    if (getWidth() > 0 && getWidth() <= 20000 && getHeight() > 0 && getHeight() <= 20000)
    {
        torvel.editorWidth.store (getWidth());
        torvel.editorHeight.store (getHeight());
    }
}

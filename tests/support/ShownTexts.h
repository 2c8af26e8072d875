#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The texts the framework's widgets show in a window: its title, the buttons and the labels
// (combo boxes show theirs in a label too), in the order of the component tree.
inline juce::StringArray shownTexts (juce::Component& root)
{
    juce::StringArray texts;
    if (auto* window = dynamic_cast<juce::TopLevelWindow*> (&root))
        texts.add (window->getName());
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (! child->isVisible())
                continue;
            if (auto* button = dynamic_cast<juce::Button*> (child))
                texts.add (button->getButtonText());
            else if (auto* label = dynamic_cast<juce::Label*> (child))
                texts.add (label->getText());
            collect (*child);
        }
    };
    collect (root);
    texts.removeEmptyStrings();
    return texts;
}

// The labels of a window whose text does not fit them (and is drawn cut short).
inline juce::StringArray cutLabels (juce::Component& root)
{
    juce::StringArray cut;
    std::function<void (juce::Component&)> check = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isVisible())
            {
                const auto area = label->getBorderSize().subtractedFrom (label->getLocalBounds());
                const auto width = label->getFont().getStringWidthFloat (label->getText());
                // The framework squeezes a text to 70 % of its width before it cuts it.
                if (width * 0.7f > (float) area.getWidth() + 0.5f)
                    cut.add (label->getText());
            }
            check (*child);
        }
    };
    check (root);
    return cut;
}

// The first component of a kind anywhere in a window that matches.
template <typename Kind, typename Predicate> Kind* findIn (juce::Component& root, Predicate matches)
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<Kind*> (child); found != nullptr && matches (*found))
            return found;
        if (auto* inner = findIn<Kind> (*child, matches))
            return inner;
    }
    return nullptr;
}

inline juce::Button* buttonIn (juce::Component& root, const juce::String& text)
{
    return findIn<juce::Button> (root, [&] (juce::Button& b) { return b.getButtonText() == text && b.isVisible(); });
}

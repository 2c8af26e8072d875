#include "core/PluginState.h"

#include <cmath>
#include <cstdlib>

bool isNonFiniteNumber (const juce::var& value)
{
    if (value.isDouble() || value.isInt() || value.isInt64())
        return ! std::isfinite ((double) value);

    const auto text = value.toString().trim().toStdString();
    if (text.empty())
        return false;
    char* end = nullptr;
    const double number = std::strtod (text.c_str(), &end);
    return end != text.c_str() && ! std::isfinite (number);
}

void copyParamIfMissing (juce::ValueTree& tree, const juce::String& oldId, const juce::String& newId)
{
    const auto old = tree.getChildWithProperty (StateIds::id, oldId);
    if (! old.isValid() || ! old.hasProperty (StateIds::value) || tree.getChildWithProperty (StateIds::id, newId).isValid())
        return;

    juce::ValueTree copy (StateIds::param);
    copy.setProperty (StateIds::id, newId, nullptr);
    copy.setProperty (StateIds::value, old[StateIds::value], nullptr);
    tree.appendChild (copy, nullptr);
}

juce::ValueTree migrateState (juce::ValueTree tree)
{
    const int version = tree.hasProperty (StateIds::stateVersion) ? (int) tree[StateIds::stateVersion] : 0;
    if (version < 2)
    {
        copyParamIfMissing (tree, "xlow", "mid_from");
        copyParamIfMissing (tree, "xhigh", "mid_to");
    }

    for (auto child : tree)
        if (child.hasProperty (StateIds::value) && isNonFiniteNumber (child[StateIds::value]))
            child.removeProperty (StateIds::value, nullptr);

    tree.setProperty (StateIds::stateVersion, currentStateVersion, nullptr);
    return tree;
}

juce::ValueTree stateFromXml (const juce::XmlElement& xml)
{
    if (! xml.getTagName().equalsIgnoreCase (StateIds::root.toString()))
        return {};

    // Keep the tree's type exactly `TORVEL`, whatever the case of the stored root.
    const auto parsed = juce::ValueTree::fromXml (xml);
    juce::ValueTree tree (StateIds::root);
    tree.copyPropertiesAndChildrenFrom (parsed, nullptr);
    return tree;
}

#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

// The processor's undo history. Hosts may restore the whole state on one of their own threads,
// which replaces the tree and clears the history, so every history operation (which walks the
// history and writes the tree) holds the parameter tree's lock, as the tree's own writers do.
// The framework's tree calls perform() with that lock already held.
class LockedUndoManager : public juce::UndoManager
{
public:
    // The lock every writer of the parameter tree holds; set once, before any other thread runs.
    void useLock (const juce::CriticalSection& treeLock) noexcept { lock = &treeLock; }

    // Runs after every undo or redo that did something, under the lock.
    std::function<void()> afterUndoOrRedo;

    bool undo()
    {
        const juce::ScopedLock scope (*lock);
        return finished (UndoManager::undo());
    }

    bool redo()
    {
        const juce::ScopedLock scope (*lock);
        return finished (UndoManager::redo());
    }

    bool canUndo() const
    {
        const juce::ScopedLock scope (*lock);
        return UndoManager::canUndo();
    }

    bool canRedo() const
    {
        const juce::ScopedLock scope (*lock);
        return UndoManager::canRedo();
    }

    void beginNewTransaction()
    {
        const juce::ScopedLock scope (*lock);
        UndoManager::beginNewTransaction();
    }

    void clearUndoHistory()
    {
        const juce::ScopedLock scope (*lock);
        UndoManager::clearUndoHistory();
    }

private:
    bool finished (bool done)
    {
        if (done && afterUndoOrRedo)
            afterUndoOrRedo();
        return done;
    }

    const juce::CriticalSection* lock = nullptr;
};

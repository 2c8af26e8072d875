#pragma once

// The host side's own transcription of REAPER's embedding interfaces and records, written
// independently of the plug-in's declarations so that a wrong slot or offset on either side
// shows up as a failing test rather than agreeing with itself.

#include <pluginterfaces/base/funknown.h>

#include <cstddef>
#include <cstdint>

namespace protocol
{
using PtrInt = Steinberg::TPtrInt;

// Three FUnknown slots, then the message entry.
class EmbedInterface : public Steinberg::FUnknown
{
public:
    virtual PtrInt PLUGIN_API embed_message (int msg, PtrInt parm2, PtrInt parm3) = 0;
};

// FUnknown slots, then these three.
class HostExtension : public Steinberg::FUnknown
{
public:
    virtual void* PLUGIN_API getReaperApi (const char* name) = 0;
    virtual void* PLUGIN_API getReaperParent (Steinberg::uint32 which) = 0;
    virtual void* PLUGIN_API reaperExtended (Steinberg::uint32 call, void* p1, void* p2, void* p3) = 0;
};

inline constexpr Steinberg::TUID embedIid = INLINE_UID (0x049BF9E7, 0xBC74EAD0, 0xC4101E86, 0x7F725981);
// {79655E36-77EE-4267-A573-FEF74912C27C}
inline constexpr Steinberg::TUID hostExtensionIid = INLINE_UID (0x79655E36, 0x77EE4267, 0xA573FEF7, 0x4912C27C);

// The bitmap is a C++ class with only virtual methods, the first a virtual destructor, built
// by the host's compiler. Its method table is laid out here by hand, as that compiler lays it
// out, rather than trusted to this program's compiler: Microsoft's compiler (REAPER for
// Windows) gives the destructor one slot, GCC and Clang (REAPER for Linux and macOS) two.
namespace bitmapSlot
{
#if defined(_WIN32)
inline constexpr int destructorSlots = 1;
#else
inline constexpr int destructorSlots = 2;
#endif
inline constexpr int getBits = destructorSlots;        // unsigned int* ()
inline constexpr int getWidth = destructorSlots + 1;   // int ()
inline constexpr int getHeight = destructorSlots + 2;  // int ()
inline constexpr int getRowSpan = destructorSlots + 3; // int (), in pixels
inline constexpr int isFlipped = destructorSlots + 4;  // bool (), rows stored bottom-up
inline constexpr int resize = destructorSlots + 5;     // bool (int width, int height)
inline constexpr int getDC = destructorSlots + 6;      // void* ()
inline constexpr int extended = destructorSlots + 7;   // std::intptr_t (int id, void* data)
inline constexpr int count = destructorSlots + 8;
} // namespace bitmapSlot

struct DrawRecord
{
    int context;               // 0
    int dpi;                   // 4
    int wheel;                 // 8
    int gap;                   // 12
    double reservedValue;      // 16
    int width;                 // 24
    int height;                // 28
    int mouseX;                // 32
    int mouseY;                // 36
    int flags;                 // 40
    int reservedInt;           // 44
    void* reservedPointers[6]; // 48
};

struct SizeHintRecord
{
    int preferredAspect; // 0
    int minimumAspect;   // 4
    int reserved[4];     // 8 to 20
    int minimumWidth;    // 24
    int minimumHeight;   // 28
    int maximumWidth;    // 32
    int maximumHeight;   // 36
};

static_assert (offsetof (DrawRecord, reservedValue) == 16 && offsetof (DrawRecord, width) == 24
               && offsetof (DrawRecord, flags) == 40 && offsetof (DrawRecord, reservedPointers) == 48);
static_assert (offsetof (SizeHintRecord, minimumWidth) == 24 && offsetof (SizeHintRecord, maximumHeight) == 36);

inline constexpr int scaleQuery = 0x2003; // Extended(): advisory scale, 24.8 fixed point
inline constexpr int optionalPaint = 1;   // DrawRecord::flags
inline constexpr PtrInt handled = 0x1000001;
inline constexpr int inputChainBase = 0x1000000;

enum Message
{
    supported = 0x0000,
    begins = 0x0001,
    ends = 0x0002,
    paint = 0x000F,
    sizeHints = 0x0024,
    mouseMove = 0x0200,
    buttonDown = 0x0201,
    buttonUp = 0x0202,
    doubleClick = 0x0203,
    wheel = 0x020A,
};

struct MediaTrack;
} // namespace protocol

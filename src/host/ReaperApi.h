#pragma once

// Our own declarations of the few interfaces, records and functions of REAPER that the compact
// embedded view uses. Slot order and byte offsets are what REAPER's binaries expect; the
// static_asserts below keep them that way.

#include <pluginterfaces/base/funknown.h>

#include <cstddef>
#include <cstdint>

namespace reaper
{
using TPtrInt = Steinberg::TPtrInt; // pointer-sized

// The embedded-UI interface the plug-in's edit controller answers.
class IReaperUIEmbedInterface : public Steinberg::FUnknown
{
public:
    virtual TPtrInt PLUGIN_API embed_message (int msg, TPtrInt parm2, TPtrInt parm3) = 0;
};

// REAPER's extension of the host-application context.
class IReaperHostApplication : public Steinberg::FUnknown
{
public:
    virtual void* PLUGIN_API getReaperApi (const char* functionName) = 0;
    virtual void* PLUGIN_API getReaperParent (Steinberg::uint32 which) = 0;
    virtual void* PLUGIN_API reaperExtended (Steinberg::uint32 call, void* parm1, void* parm2, void* parm3) = 0;
};

inline constexpr Steinberg::uint32 parentTrack = 1; // getReaperParent: the track holding the effect

inline constexpr Steinberg::TUID embedInterfaceId = INLINE_UID (0x049BF9E7, 0xBC74EAD0, 0xC4101E86, 0x7F725981);
inline constexpr Steinberg::TUID hostApplicationId = INLINE_UID (0x79655E36, 0x77EE4267, 0xA573FEF7, 0x4912C27C);

// The bitmap REAPER hands to a paint: a C++ class with only virtual methods, laid out by the
// host's compiler. Pixels are 32-bit 0xAARRGGBB values; the row span counts pixels, not bytes.
class EmbedBitmap
{
public:
#if defined(_WIN32)
    // Windows hosts are built with Microsoft's compiler, which gives the virtual destructor one
    // slot of the method table where GCC (our MinGW build) gives it two: this placeholder takes
    // that one slot so the methods below sit where the host put them. The plug-in never
    // destroys a host's bitmap, so it never calls it.
    virtual void* hostDeletingDestructor (unsigned int)
    {
        return this;
    }

protected:
    ~EmbedBitmap() = default;

public:
#else
    virtual ~EmbedBitmap() = default;
#endif
    virtual unsigned int* getBits() = 0;
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    virtual int getRowSpan() = 0;
    virtual bool isFlipped() = 0; // rows stored bottom-up
    virtual bool resize (int width, int height) = 0;
    virtual void* getDC() = 0;
    virtual std::intptr_t Extended (int id, void* data) = 0;
};

inline constexpr int bitmapAdvisoryScale = 0x2003; // Extended(): the UI scale, 24.8 fixed point

// Passed with paints (parameter 3) and mouse messages (parameter 3).
struct EmbedDrawInfo
{
    int context;
    int dpi;
    int mouseWheel; // 120 per notch
    double reserved0;
    int width;
    int height;
    int mouseX; // bitmap pixels
    int mouseY;
    int flags;
    int reserved1;
    void* reserved2[6];
};

inline constexpr int drawFlagOptional = 1; // flags bit 0: this paint may be skipped

// Filled in for the size-hint message (parameter 3).
struct EmbedSizeHints
{
    int preferredAspect; // 16.16 fixed point
    int minimumAspect;
    int reserved[4];
    int minimumWidth;
    int minimumHeight;
    int maximumWidth;
    int maximumHeight;
};

static_assert (offsetof (EmbedDrawInfo, mouseWheel) == 8);
static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, reserved0) == 16);
static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, width) == 24);
static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, mouseY) == 36);
static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, flags) == 40);
static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, reserved2) == 48);
static_assert (offsetof (EmbedSizeHints, minimumAspect) == 4);
static_assert (offsetof (EmbedSizeHints, minimumWidth) == 24);
static_assert (offsetof (EmbedSizeHints, maximumHeight) == 36);

// The messages of embed_message().
namespace message
{
inline constexpr int querySupport = 0x0000;
inline constexpr int embeddingBegins = 0x0001;
inline constexpr int embeddingEnds = 0x0002;
inline constexpr int paint = 0x000F;
inline constexpr int sizeHints = 0x0024;
inline constexpr int mouseMove = 0x0200;
inline constexpr int leftButtonDown = 0x0201;
inline constexpr int leftButtonUp = 0x0202;
inline constexpr int leftDoubleClick = 0x0203;
inline constexpr int mouseWheel = 0x020A;
} // namespace message

// A handled mouse message: "handled" together with "redraw now".
inline constexpr TPtrInt mouseHandled = 0x1000001;

// Functions looked up by name through getReaperApi().
struct MediaTrack;
using TrackFxGetCount = int (*) (MediaTrack*);
using TrackFxGetRecCount = int (*) (MediaTrack*);
using TrackFxGetNamedConfigParm = bool (*) (MediaTrack*, int fx, const char* name, char* buffer, int bufferSize);
using TrackFxShow = void (*) (MediaTrack*, int index, int showFlag);

inline constexpr int recordChainOffset = 0x1000000; // effect index of the input chain's first effect
inline constexpr int showFloating = 3;              // TrackFX_Show: open the effect's own window
} // namespace reaper

// The screen saver's command line, as Windows passes it; portable.
#pragma once

#include <cstdint>

enum SaverMode {
    SAVER_MODE_NOTHING,
    SAVER_MODE_CONFIGURE,
    SAVER_MODE_PREVIEW,
    SAVER_MODE_FULL_SCREEN,
};

struct SaverCommand {
    SaverMode mode;
    // Configuration: owned by the foreground window ("/c" alone), else by
    // `window` (0: no owner). Preview: the parent window.
    bool foregroundOwner;
    uint64_t window;
};

// The whole command line, the program's name first (quoted or up to a blank);
// then an optional '-' or '/' and the mode letter. "c" may be followed by blanks
// or ':' and a window handle, "p" and "l" likewise. Never NULL-sensitive: NULL
// reads as an empty line.
SaverCommand ParseSaverCommandLine(const char* line);

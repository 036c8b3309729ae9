/*
 * Parses the saver's command line in one pass. It skips the program name and the blanks after it,
 * then reads an optional '-' or '/' and a mode letter. A window handle may follow 'c', 'p' or 'l'.
 * An empty rest means configuration.
 */
#include "app/command_line.h"

#include <cstdlib>

namespace {

const char* SkipBlanksAndColons(const char* p)
{
    while (*p == ' ' || *p == ':')
        p++;
    return p;
}

// The decimal handle that follows: the whole 64 bits (a handle may lie above
// 2^32); anything not a number reads as 0.
uint64_t ReadHandle(const char* p)
{
    return (uint64_t)strtoull(p, nullptr, 10);
}

}  // namespace

SaverCommand ParseSaverCommandLine(const char* line)
{
    SaverCommand command = {SAVER_MODE_NOTHING, false, 0};
    const char* p = line ? line : "";
    if (*p == '"') {
        p++;
        while (*p && *p != '"')
            p++;
    } else {
        while (*p && *p != ' ')
            p++;
    }
    // Steps over the closing quote or the blank that ended the name; at the end of the line there
    // is nothing to skip.
    if (*p)
        p++;
    while (*p == ' ')
        p++;
    if (!*p) {
        command.mode = SAVER_MODE_CONFIGURE;
        return command;
    }
    if (*p == '-' || *p == '/')
        p++;
    switch (*p) {
    case 'c':
    case 'C':
        command.mode = SAVER_MODE_CONFIGURE;
        p = SkipBlanksAndColons(p + 1);
        // "/c" alone sets foregroundOwner, while "/c:1234" takes window 1234 as the owner.
        if (!*p)
            command.foregroundOwner = true;
        else
            command.window = ReadHandle(p);
        break;
    case 'p':
    case 'P':
    case 'l':
    case 'L':
        command.mode = SAVER_MODE_PREVIEW;
        command.window = ReadHandle(SkipBlanksAndColons(p + 1));
        break;
    case 's':
    case 'S':
        command.mode = SAVER_MODE_FULL_SCREEN;
        break;
    default:
        break;
    }
    return command;
}

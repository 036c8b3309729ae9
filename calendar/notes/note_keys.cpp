/*
 * Maps a text-control message and key to a notes-window action, and widens a stored note rectangle
 * to the minimum size.
 */
#include "notes/note_list.h"

NoteKeyAction NoteKeyActionFor(unsigned message, unsigned key, bool ctrl)
{
    // Escape closes on its key-up or its character; the key-down goes on to the control.
    if (key == kKeyEscape)
        return message == kKeyUpMessage || message == kCharMessage ? kNoteKeyClose : kNoteKeyPass;
    if (key == kKeyTab) {
        if (message == kKeyDownMessage)
            return kNoteKeySpaces;
        // The Tab character that follows the key-down is swallowed, so no tab is typed besides the
        // spaces.
        return message == kCharMessage ? kNoteKeySwallow : kNoteKeyPass;
    }
    // The shortcuts below act only on a key-down with Ctrl held.
    if (message != kKeyDownMessage || !ctrl)
        return kNoteKeyPass;
    switch (key) {
    case kKeyPageUp: return kNoteKeyPrevious;
    case kKeyPageDown: return kNoteKeyNext;
    case kKeyHome: return kNoteKeyFirst;
    case kKeyEnd: return kNoteKeyLast;
    case kKeyR: return kNoteKeyReadOnly;
    case kKeyNumPlus: return kNoteKeyNew;
    default: return kNoteKeyPass;
    }
}

void WidenNoteRect(int* left, int* top, int* right, int* bottom)
{
    // Example: left 10 and right 100 give a width of 90, so right becomes 10 + 256 = 266.
    if (*right - *left < NOTE_MIN_WIDTH)
        *right = *left + NOTE_MIN_WIDTH;
    if (*bottom - *top < NOTE_MIN_HEIGHT)
        *bottom = *top + NOTE_MIN_HEIGHT;
}

/*
 * Keeps the notes window's list in a fixed array with a current index, and runs saves and moves
 * over it, with all file work done through NoteIo callbacks. A save runs DecideNoteSave, then
 * io.write or io.remove, then FinishNoteSave to record the outcome. RunNoteMove does the save its
 * move needs and sets the new index; PrepareLoad then turns that index into a stored note, a new
 * named note or none. An index at or past the count, such as NOTE_INDEX_NEW, is what asks for a
 * new note.
 */
#include <algorithm>
#include <cstring>

#include "notes/note_list.h"

void ResetNoteList(NoteList* list)
{
    // Zeroes the count and every entry; the index is then set so that the first load begins a new
    // note.
    memset(list, 0, sizeof(*list));
    list->index = NOTE_INDEX_NEW;
    list->newNote = 1;
}

bool AddScannedNote(NoteList* list, const char* name, int readOnly)
{
    // The name must fit with its terminator: a 24-byte entry holds at most 23 characters, so a
    // 24-character name is refused.
    if (list->count >= NOTE_LIST_SIZE || strlen(name) >= NOTE_NAME_SIZE)
        return false;
    NoteEntry& e = list->entries[list->count++];
    memset(&e, 0, sizeof(e));
    strcpy(e.name, name);
    e.readOnly = readOnly ? 1 : 0;
    return true;
}

void SortNoteList(NoteList* list, int (*compare)(const char*, const char*))
{
    // stable_sort keeps the scan order among names that compare equal.
    std::stable_sort(list->entries, list->entries + list->count,
                     [compare](const NoteEntry& a, const NoteEntry& b) { return compare(a.name, b.name) < 0; });
}

void RemoveNoteEntry(NoteList* list, int at)
{
    if (at < 0 || at >= list->count)
        return;
    // memmove because the ranges overlap. Example: count 5 and at 1 move entries 2..4 into 1..3,
    // zero entry 4 and leave count 4; an index of 3 or more becomes 3.
    memmove(&list->entries[at], &list->entries[at + 1], sizeof(NoteEntry) * size_t(list->count - at - 1));
    memset(&list->entries[list->count - 1], 0, sizeof(NoteEntry));
    list->count--;
    // Deleting the only note leaves index 0 at the count: the next load begins a new note.
    if (list->index >= list->count - 1)
        list->index = std::max(list->count - 1, 0);
}

NoteSaveKind DecideNoteSave(const NoteList* list, bool textEmpty)
{
    // There is no current entry to save when the index is NOTE_INDEX_NEW or the list is empty.
    if (list->index < 0 || list->index >= list->count)
        return kNoteSaveNothing;
    const NoteEntry& e = list->entries[list->index];
    // An unchanged entry never touches its file.
    if (e.readOnly || e.unsafe || !e.changed)
        return kNoteSaveNothing;
    return textEmpty ? kNoteSaveDelete : kNoteSaveWrite;
}

void FinishNoteSave(NoteList* list, NoteSaveKind kind, bool ok)
{
    // A failure leaves the flags and the entry as they were, so the next save tries again.
    if (!ok || kind == kNoteSaveNothing || list->index < 0 || list->index >= list->count)
        return;
    if (kind == kNoteSaveWrite) {
        list->entries[list->index].changed = 0;
        list->newNote = 0;
    } else {
        // RemoveNoteEntry also pulls the index back when it pointed at or past the new last entry.
        RemoveNoteEntry(list, list->index);
    }
}

NoteSaveResult SaveCurrentNote(NoteList* list, const NoteIo& io)
{
    // Deciding with textEmpty false first means io.textEmpty is asked only when there is something
    // to save; empty text then turns a write into a delete.
    NoteSaveKind kind = DecideNoteSave(list, false);
    if (kind == kNoteSaveNothing)
        return kNoteSaved;
    if (io.textEmpty(io.user))
        kind = kNoteSaveDelete;
    // The entry pointer is taken before FinishNoteSave, which may remove the entry and shift the
    // rest.
    const NoteEntry* e = &list->entries[list->index];
    bool ok = kind == kNoteSaveWrite ? io.write(io.user, e) : io.remove(io.user, e);
    FinishNoteSave(list, kind, ok);
    if (!ok)
        return kNoteSaveFailed;
    return kind == kNoteSaveDelete ? kNoteRemoved : kNoteSaved;
}

namespace {

// Makes the current index one that can be shown: a new note when the index is
// at or past the count, room is left and a name is free; else the last note.
NoteShow PrepareLoad(NoteList* list, const NoteIo& io)
{
    // A negative index is treated as the first entry.
    if (list->index < 0)
        list->index = 0;
    if (list->index < list->count) {
        list->newNote = 0;
        return kNoteShowStored;
    }
    // A new entry goes at entries[count]; with count below NOTE_NEW_LIMIT its index stays inside
    // the array.
    if (list->count < NOTE_NEW_LIMIT) {
        int year, month, day, hour, minute;
        io.now(io.user, &year, &month, &day, &hour, &minute);
        char name[NOTE_NAME_SIZE];
        // MakeNoteName fails when all 26 letters for that minute are taken; then the last stored
        // note is shown instead.
        if (MakeNoteName(year, month, day, hour, minute, io.exists, io.user, name)) {
            NoteEntry& e = list->entries[list->count];
            memset(&e, 0, sizeof(e));
            strcpy(e.name, name);
            // Marked changed so it is saved on leaving, though no file exists yet; if its text is
            // still empty, SaveCurrentNote turns that into a delete.
            e.changed = 1;
            list->index = list->count++;
            list->newNote = 1;
            return kNoteShowNew;
        }
    }
    list->newNote = 0;
    // With an empty list the index 0 equals the count, and there is nothing to show.
    if (list->count == 0) {
        list->index = 0;
        return kNoteShowNone;
    }
    list->index = list->count - 1;
    return kNoteShowStored;
}

}  // namespace

NoteShow RunNoteMove(NoteList* list, NoteMove move, const NoteIo& io)
{
    int at = list->index;
    bool current = at >= 0 && at < list->count;
    NoteSaveResult saved = kNoteSaved;
    switch (move) {
    case kNoteLoad: break;
    case kNoteShow:
    case kNoteNew:
        // A failed save keeps its text in the window to be tried again.
        if (at != NOTE_INDEX_NEW && SaveCurrentNote(list, io) == kNoteSaveFailed)
            return kNoteStay;
        list->index = NOTE_INDEX_NEW;
        break;
    case kNotePrevious:
        if (!current || at == 0 || SaveCurrentNote(list, io) == kNoteSaveFailed)
            return kNoteStay;
        // Entries before `at` keep their places whether or not the save removed it.
        list->index = at - 1;
        break;
    case kNoteNext:
        // The save result is kept to know whether the current note was removed. Example: at 2 of
        // 5, a removal leaves index 2 on the former entry 3.
        if (!current || at >= list->count - 1 || (saved = SaveCurrentNote(list, io)) == kNoteSaveFailed)
            return kNoteStay;
        // A removed note's follower has moved up into its place.
        list->index = saved == kNoteRemoved ? at : at + 1;
        break;
    case kNoteFirst:
    case kNoteLast:
        if (SaveCurrentNote(list, io) == kNoteSaveFailed)
            return kNoteStay;
        // If the save removed the only note, count - 1 is -1; PrepareLoad then raises it to 0,
        // which equals the count, and begins a new note.
        list->index = move == kNoteFirst ? 0 : list->count - 1;
        break;
    case kNoteDelete:
        if (!current || list->entries[at].readOnly || list->entries[at].unsafe)
            return kNoteStay;
        {
            list->entries[at].changed = 1;
            const NoteEntry* e = &list->entries[at];
            bool ok = io.remove(io.user, e);
            // On success the entry is gone and the index adjusted, and PrepareLoad shows whatever
            // now sits at that index, or the last note.
            FinishNoteSave(list, kNoteSaveDelete, ok);
            if (!ok)
                return kNoteStay;
        }
        break;
    }
    return PrepareLoad(list, io);
}

void ChooseNoteToolbar(const NoteList* list, NoteToolbar* p)
{
    bool current = list->index >= 0 && list->index < list->count;
    const NoteEntry* e = current ? &list->entries[list->index] : nullptr;
    // Off once count reaches NOTE_NEW_LIMIT, the same bound below which PrepareLoad begins a new
    // note.
    p->newNote = list->count > NOTE_NEW_LIMIT - 1 ? "NOTE_NEW_OFF" : "NOTE_NEW";
    p->back = current && list->index > 0 ? "NOTE_BACK" : "NOTE_BACK_OFF";
    // Forward is off for a new note and on the last entry.
    p->forward = !current || list->newNote || list->index >= list->count - 1 ? "NOTE_FORW_OFF" : "NOTE_FORW";
    p->remove = !e || list->newNote || e->readOnly || e->unsafe ? "NOTE_DEL_OFF" : "NOTE_DEL";
    p->readOnly = e && e->readOnly ? "NOTE_RO" : "NOTE_RO_OFF";
}

// The rules of the notes window without windows: the name and title of a
// note, the list of notes, what a save does to it, the moves between notes,
// the toolbar pictures and the keys of the text. The window layer does the
// file work through NoteIo and shows what the list says.
#pragma once

#define NOTE_LIST_SIZE 2048    // entries the folder scan fills at most
#define NOTE_NEW_LIMIT 2046    // a new note is begun only below this count
#define NOTE_INDEX_NEW 9999    // current index: begin a new note at the next load
#define NOTE_TEXT_LIMIT 16383  // characters in the window, bytes of a file that can be shown whole
#define NOTE_NAME_SIZE 24
#define NOTE_MIN_WIDTH 256
#define NOTE_MIN_HEIGHT 200

struct NoteEntry {
    int changed;    // the text differs from the file (or the note is new)
    int readOnly;   // the file's read-only attribute
    int unsafe;     // the file could not be read whole: shown, never written or deleted
    char name[NOTE_NAME_SIZE];
};

struct NoteList {
    int count;
    int index;      // current note, or NOTE_INDEX_NEW
    int newNote;    // the current note has no file yet
    NoteEntry entries[NOTE_LIST_SIZE];
};

// The note list as the window starts with it: empty, a new note at the next load.
void ResetNoteList(NoteList* list);

// "N_%04d%02d%02d_%02d%02d%c.txt" with the first letter 'a'..'z' whose name
// `exists` does not know; false (name empty) when all 26 are taken.
typedef bool (*NoteExistsFn)(const char* name, void* user);
bool MakeNoteName(int year, int month, int day, int hour, int minute, NoteExistsFn exists, void* user,
                  char name[NOTE_NAME_SIZE]);

// The window title of a note from its file name, in the regional date order
// (0 month-day-year, 1 day-month-year, 2 year-month-day) with the separator,
// then time and letter: "12.10.2026 10:05 a". Empty for any other order.
void FormatNoteTitle(const char* name, int dateOrder, const char* separator, char* title, int size);

// folder + name into path (a backslash between them where the folder has
// none); false, path empty, when it would not fit: a note is never cut to
// another file's name.
bool JoinNotePath(const char* folder, const char* name, char* path, int size);

// Appends a scanned file name; false when the list is full or the name does
// not fit an entry (such a file is left alone rather than cut to another name).
bool AddScannedNote(NoteList* list, const char* name, int readOnly);
// Sorts by name with `compare` (case-insensitive in the program), keeping the
// order of names that compare equal.
void SortNoteList(NoteList* list, int (*compare)(const char*, const char*));
// Removes entry `at`: the later ones move up, the freed last one is zeroed;
// an index at or past the new last entry becomes the last one, never below 0.
void RemoveNoteEntry(NoteList* list, int at);

// What saving the current note does.
enum NoteSaveKind { kNoteSaveNothing, kNoteSaveWrite, kNoteSaveDelete };
NoteSaveKind DecideNoteSave(const NoteList* list, bool textEmpty);
// Records the file work's outcome: a write clears the changed and new-note
// flags, a delete removes the entry; a failure changes nothing.
void FinishNoteSave(NoteList* list, NoteSaveKind kind, bool ok);

// The window layer's side of a move.
struct NoteIo {
    void* user;
    bool (*textEmpty)(void* user);
    // Writes the text to the entry's file / deletes it (a missing file is no
    // failure); false on a failure, which leaves the file as it was.
    bool (*write)(void* user, const NoteEntry* entry);
    bool (*remove)(void* user, const NoteEntry* entry);
    NoteExistsFn exists;
    // Local time for a new note's name.
    void (*now)(void* user, int* year, int* month, int* day, int* hour, int* minute);
};

enum NoteSaveResult { kNoteSaveFailed, kNoteSaved, kNoteRemoved };
// Saves the current note through io.
NoteSaveResult SaveCurrentNote(NoteList* list, const NoteIo& io);

enum NoteMove {
    kNoteLoad,       // show the current index (a new note when it is at or past the count)
    kNoteShow,       // the window is shown and a new note is to begin
    kNoteNew,        // toolbar New, Ctrl+Num +
    kNotePrevious,   // Back, Ctrl+PgUp
    kNoteNext,       // Forward, Ctrl+PgDn
    kNoteFirst,      // Ctrl+Home
    kNoteLast,       // Ctrl+End
    kNoteDelete,
};
enum NoteShow {
    kNoteStay,       // nothing to show anew (not allowed, or the save failed)
    kNoteShowStored, // read the current entry's file
    kNoteShowNew,    // the current entry is a new, empty note
    kNoteShowNone,   // no note at all: empty text
};
// Runs a move: the save it needs, the new index, and a new note where one is
// due and there is room and a free name (else the last note).
NoteShow RunNoteMove(NoteList* list, NoteMove move, const NoteIo& io);

// Toolbar pictures for the current state.
struct NoteToolbar {
    const char* newNote;
    const char* back;
    const char* forward;
    const char* remove;
    const char* readOnly;
};
void ChooseNoteToolbar(const NoteList* list, NoteToolbar* pictures);

// Keys of the text control.
enum NoteKeyAction {
    kNoteKeyPass,       // the control's own handling
    kNoteKeySwallow,
    kNoteKeySpaces,     // type four spaces instead
    kNoteKeyPrevious,
    kNoteKeyNext,
    kNoteKeyFirst,
    kNoteKeyLast,
    kNoteKeyReadOnly,
    kNoteKeyNew,
    kNoteKeyClose,
};
// Window message numbers and virtual keys as the window layer passes them.
enum : unsigned {
    kKeyDownMessage = 0x0100,
    kKeyUpMessage = 0x0101,
    kCharMessage = 0x0102,
    kKeyTab = 0x09,
    kKeyEscape = 0x1B,
    kKeyPageUp = 0x21,
    kKeyPageDown = 0x22,
    kKeyEnd = 0x23,
    kKeyHome = 0x24,
    kKeyR = 0x52,
    kKeyNumPlus = 0x6B,
};
NoteKeyAction NoteKeyActionFor(unsigned message, unsigned key, bool ctrl);

// The stored window edges (left, top, right, bottom) widened to at least
// NOTE_MIN_WIDTH x NOTE_MIN_HEIGHT.
void WidenNoteRect(int* left, int* top, int* right, int* bottom);

// The notes' rules against a folder held in memory: names, titles, the list
// after saves and deletes, the moves between notes, the toolbar and the keys.
#include "notes/note_list.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// A notes folder in memory and the text in the window.
struct Folder {
    // Note name to file text; std::map keeps the names in byte order, so Scan adds them
    // case-sensitively sorted before SortNoteList reorders them.
    std::map<std::string, std::string> files;
    std::string text;
    // Read by now; these values make the first new name N_20261210_1005a.txt.
    int year = 2026, month = 12, day = 10, hour = 10, minute = 5;
    bool failWrites = false;
    // Counted on every call, failed writes included, so a test can prove nothing was even
    // attempted.
    int writes = 0, removes = 0;

    // Each callback gets this Folder back through user, so the Folder must outlive the returned
    // NoteIo; the lambdas capture nothing and so convert to plain function pointers.
    NoteIo Io()
    {
        NoteIo io;
        io.user = this;
        io.textEmpty = [](void* u) { return static_cast<Folder*>(u)->text.empty(); };
        io.write = [](void* u, const NoteEntry* e) {
            Folder* f = static_cast<Folder*>(u);
            f->writes++;
            if (f->failWrites)
                return false;
            // Stores the window text at the time of the call, not anything held in the entry.
            f->files[e->name] = f->text;
            return true;
        };
        io.remove = [](void* u, const NoteEntry* e) {
            Folder* f = static_cast<Folder*>(u);
            f->removes++;
            f->files.erase(e->name);
            return true;
        };
        io.exists = [](const char* name, void* u) { return static_cast<Folder*>(u)->files.count(name) != 0; };
        io.now = [](void* u, int* y, int* mo, int* d, int* h, int* mi) {
            Folder* f = static_cast<Folder*>(u);
            *y = f->year;
            *mo = f->month;
            *d = f->day;
            *h = f->hour;
            *mi = f->minute;
        };
        return io;
    }
};

// Compares lowercased bytes and returns the difference at the first mismatch or at the shared
// terminator, e.g. "a" against "B" gives 'a' - 'b' = -1; the unsigned char cast keeps tolower's
// argument in range.
int CompareNoCase(const char* a, const char* b)
{
    for (;; a++, b++) {
        int ca = tolower((unsigned char)*a), cb = tolower((unsigned char)*b);
        if (ca != cb || !ca)
            return ca - cb;
    }
}

// The window's view of a folder: scanned, sorted, then a first load.
struct Notes {
    Folder folder;
    std::unique_ptr<NoteList> list{new NoteList};

    // Only rebuilds and sorts the list, with every entry writable; a test must still run a move
    // such as kNoteLoad to pick a note.
    void Scan()
    {
        ResetNoteList(list.get());
        for (const auto& f : folder.files)
            AddScannedNote(list.get(), f.first.c_str(), 0);
        SortNoteList(list.get(), CompareNoCase);
    }
    // Runs a move and takes what the window then shows.
    NoteShow Move(NoteMove move)
    {
        // A fresh NoteIo per move, all pointing at the same folder.
        NoteShow show = RunNoteMove(list.get(), move, folder.Io());
        // A stored note brings its file text into the window, or nothing when no file has its
        // name; every other result but kNoteStay starts an empty new note; kNoteStay leaves the
        // window as it was.
        if (show == kNoteShowStored)
            folder.text = folder.files.count(Current()) ? folder.files[Current()] : "";
        else if (show != kNoteStay)
            folder.text.clear();
        return show;
    }
    void Type(const std::string& text)
    {
        folder.text += text;
        // Marks the current entry as the text control would; index must be within the list.
        list->entries[list->index].changed = 1;
    }
    std::string Current() const
    {
        // Empty when the index is outside the list, e.g. after the only entry was removed.
        return list->index >= 0 && list->index < list->count ? list->entries[list->index].name : "";
    }
};

std::string Name(int day, int hour, int minute, char letter)
{
    char name[32];
    // December 2026 names: Name(1, 9, 0, 'a') gives N_20261201_0900a.txt.
    snprintf(name, sizeof(name), "N_202612%02d_%02d%02d%c.txt", day, hour, minute, letter);
    return name;
}

bool ExistsIn(const char* name, void* user)
{
    // The NoteExistsFn shape MakeNoteName takes, over a plain map.
    return static_cast<std::map<std::string, std::string>*>(user)->count(name) != 0;
}

TEST(NoteNames, FirstFreeLetterOfTheMinuteAndNoneWhenAllAreTaken)
{
    std::map<std::string, std::string> taken;
    char name[NOTE_NAME_SIZE];
    ASSERT_TRUE(MakeNoteName(2026, 12, 10, 10, 5, ExistsIn, &taken, name));
    EXPECT_STREQ(name, "N_20261210_1005a.txt");
    taken[name] = "";
    // With 'a' taken the same minute gives 'b'; another minute starts again at 'a'.
    ASSERT_TRUE(MakeNoteName(2026, 12, 10, 10, 5, ExistsIn, &taken, name));
    EXPECT_STREQ(name, "N_20261210_1005b.txt");
    ASSERT_TRUE(MakeNoteName(2027, 1, 2, 3, 4, ExistsIn, &taken, name));
    EXPECT_STREQ(name, "N_20270102_0304a.txt");
    // All 26 letters of 10:05, 'a' and 'b' among them.
    for (char c = 'a'; c <= 'z'; c++)
        taken[Name(10, 10, 5, c)] = "";
    EXPECT_FALSE(MakeNoteName(2026, 12, 10, 10, 5, ExistsIn, &taken, name));
    // Failure empties the buffer, so a caller cannot use a taken name by mistake.
    EXPECT_STREQ(name, "");
}

TEST(NoteNames, TitleFollowsTheRegionalDateOrder)
{
    const struct {
        int order;
        const char* separator;
        const char* title;
    } kCases[] = {
        {0, ".", "12.10.2026 10:05 a"}, {1, ".", "10.12.2026 10:05 a"}, {2, ".", "2026.12.10 10:05 a"},
        {0, "/", "12/10/2026 10:05 a"}, {2, "-", "2026-12-10 10:05 a"}, {5, ".", ""}, {-1, ".", ""},
    };
    for (const auto& c : kCases) {
        // Starts as "old" so the cases that give "" show the title is cleared, not left alone.
        char title[64] = "old";
        FormatNoteTitle("N_20261210_1005a.txt", c.order, c.separator, title, sizeof(title));
        EXPECT_STREQ(title, c.title) << "order " << c.order << " separator " << c.separator;
    }
    char small[8];
    // Eight bytes hold seven characters: "10.12.2026 10:05 a" is cut to "10.12.2".
    FormatNoteTitle("N_20261210_1005a.txt", 1, ".", small, sizeof(small));
    EXPECT_STREQ(small, "10.12.2");
}

TEST(NoteNames, PathIsBuiltWholeOrNotAtAll)
{
    char path[32];
    // 4 + 20 = 24 characters fit in 32 bytes.
    EXPECT_TRUE(JoinNotePath("C:\\N\\", "N_20261210_1005a.txt", path, sizeof(path)));
    EXPECT_STREQ(path, "C:\\N\\N_20261210_1005a.txt");
    EXPECT_TRUE(JoinNotePath("C:\\N", "N_20261210_1005a.txt", path, sizeof(path)));
    EXPECT_STREQ(path, "C:\\N\\N_20261210_1005a.txt");
    // One character too long: nothing, rather than the name cut short.
    EXPECT_FALSE(JoinNotePath("C:\\Notes\\", "N_20261210_1005a.txt", path, 29));
    EXPECT_STREQ(path, "");
    EXPECT_TRUE(JoinNotePath("C:\\Notes\\", "N_20261210_1005a.txt", path, 30));
}

TEST(NoteList, ScanKeepsNamesWholeAndSortsWithoutCase)
{
    std::unique_ptr<NoteList> list(new NoteList);
    ResetNoteList(list.get());
    EXPECT_TRUE(AddScannedNote(list.get(), "N_20261210_1005b.txt", 0));
    EXPECT_TRUE(AddScannedNote(list.get(), "n_20261210_1005A.txt", 1));
    EXPECT_TRUE(AddScannedNote(list.get(), "N_20251231_2359z.txt", 0));
    EXPECT_TRUE(AddScannedNote(list.get(), "N_20261210_1005a.TXT", 0));
    // Refused and not counted: the count below stays at four.
    EXPECT_FALSE(AddScannedNote(list.get(), "N_20261210_1005c.txt.unusually-long", 0));
    ASSERT_EQ(list->count, 4);
    SortNoteList(list.get(), CompareNoCase);
    EXPECT_STREQ(list->entries[0].name, "N_20251231_2359z.txt");
    // Equal without case: the scan's order stays.
    EXPECT_STREQ(list->entries[1].name, "n_20261210_1005A.txt");
    // The readOnly flag given at scan time travels with its entry through the sort.
    EXPECT_EQ(list->entries[1].readOnly, 1);
    EXPECT_STREQ(list->entries[2].name, "N_20261210_1005a.TXT");
    EXPECT_STREQ(list->entries[3].name, "N_20261210_1005b.txt");

    // Duplicate names are accepted; only the list size stops additions.
    while (list->count < NOTE_LIST_SIZE)
        AddScannedNote(list.get(), "N_20261210_1005x.txt", 0);
    EXPECT_FALSE(AddScannedNote(list.get(), "N_20261210_1005y.txt", 0));
}

TEST(NoteList, RemovalMovesTheLaterEntriesUpAndKeepsTheIndexInRange)
{
    const struct {
        int count, index, at;
        int wantIndex;
    } kCases[] = {
        {3, 2, 2, 1},   // the last note: the one before it
        {3, 1, 1, 1},   // a middle note: its follower
        {3, 0, 0, 0},
        {3, 2, 0, 1},   // an earlier entry: the index follows the last one
        {1, 0, 0, 0},   // the only note: index 0 at count 0, a new note next
    };
    for (const auto& c : kCases) {
        std::unique_ptr<NoteList> list(new NoteList);
        ResetNoteList(list.get());
        for (int i = 0; i < c.count; i++)
            AddScannedNote(list.get(), Name(1 + i, 9, 0, 'a').c_str(), 0);
        list->index = c.index;
        // E.g. count 3, index 2, at 2: count becomes 2 and the index falls back to 1.
        RemoveNoteEntry(list.get(), c.at);
        SCOPED_TRACE(testing::Message() << "count " << c.count << " index " << c.index << " at " << c.at);
        EXPECT_EQ(list->count, c.count - 1);
        EXPECT_EQ(list->index, c.wantIndex);
        for (int i = 0; i < list->count; i++)
            EXPECT_EQ(list->entries[i].name, Name(1 + i + (i >= c.at), 9, 0, 'a'));
        // The slot freed at the end is cleared to an empty name.
        EXPECT_STREQ(list->entries[c.count - 1].name, "");
    }
}

TEST(NoteMoves, ShowTypeAndNewInOneMinuteGiveLettersAAndB)
{
    Notes n;
    n.Scan();
    // An empty folder: the first load already begins a new note.
    EXPECT_EQ(n.Move(kNoteLoad), kNoteShowNew);
    EXPECT_EQ(n.Move(kNoteShow), kNoteShowNew);   // the empty note of the first load leaves nothing
    EXPECT_EQ(n.Current(), "N_20261210_1005a.txt");
    EXPECT_TRUE(n.folder.files.empty());
    n.Type("abc");
    // The typed note is saved as letter 'a', and the new one takes 'b' of the same minute.
    EXPECT_EQ(n.Move(kNoteNew), kNoteShowNew);
    EXPECT_EQ(n.folder.files["N_20261210_1005a.txt"], "abc");
    EXPECT_EQ(n.Current(), "N_20261210_1005b.txt");
    EXPECT_EQ(n.list->count, 2);
    EXPECT_EQ(n.list->newNote, 1);

    // Back from the empty new note writes nothing and shows the last stored note.
    EXPECT_EQ(n.Move(kNotePrevious), kNoteShowStored);
    EXPECT_EQ(n.Current(), "N_20261210_1005a.txt");
    EXPECT_EQ(n.folder.text, "abc");
    // The unsaved new entry leaves the list again, so the count falls from 2 to 1.
    EXPECT_EQ(n.list->count, 1);
    EXPECT_EQ(n.list->newNote, 0);
    EXPECT_EQ(n.folder.files.size(), 1u);
    EXPECT_EQ(n.folder.writes, 1);
}

TEST(NoteMoves, BackFromAWrittenNewNoteShowsTheNoteBeforeIt)
{
    Notes n;
    n.folder.files = {{Name(1, 9, 0, 'a'), "one"}, {Name(2, 9, 0, 'a'), "two"}};
    n.Scan();
    // The new 10:05 note sorts after both December 1 and 2 notes.
    n.Move(kNoteShow);
    n.Type("three");
    // Leaving the typed new note writes it before the earlier note is shown.
    EXPECT_EQ(n.Move(kNotePrevious), kNoteShowStored);
    EXPECT_EQ(n.folder.text, "two");
    EXPECT_EQ(n.folder.files[Name(10, 10, 5, 'a')], "three");
    EXPECT_EQ(n.list->count, 3);
    EXPECT_EQ(n.Move(kNoteNext), kNoteShowStored);
    EXPECT_EQ(n.folder.text, "three");
    // Stay leaves the text and index unchanged.
    EXPECT_EQ(n.Move(kNoteNext), kNoteStay);   // the last note: nothing after it
    EXPECT_EQ(n.Move(kNoteFirst), kNoteShowStored);
    EXPECT_EQ(n.folder.text, "one");
    EXPECT_EQ(n.Move(kNotePrevious), kNoteStay);
    EXPECT_EQ(n.Move(kNoteLast), kNoteShowStored);
    EXPECT_EQ(n.folder.text, "three");
}

TEST(NoteMoves, EmptiedNoteGoesAndTheMovesLandOnItsNeighbours)
{
    Notes n;
    n.folder.files = {{Name(1, 9, 0, 'a'), "one"}, {Name(2, 9, 0, 'a'), "two"}, {Name(3, 9, 0, 'a'), "three"}};
    n.Scan();
    // Set by hand so the load shows the middle note "two".
    n.list->index = 1;
    n.Move(kNoteLoad);
    n.folder.text.clear();
    n.list->entries[1].changed = 1;
    // The emptied note's file is removed and its entry dropped; Next lands on "three", which moved
    // into its slot.
    EXPECT_EQ(n.Move(kNoteNext), kNoteShowStored);
    EXPECT_EQ(n.folder.text, "three");
    EXPECT_EQ(n.folder.files.count(Name(2, 9, 0, 'a')), 0u);

    n.folder.text.clear();
    n.list->entries[n.list->index].changed = 1;
    // "three" is now at index 1 of 2; emptying it and going back leaves only "one".
    EXPECT_EQ(n.Move(kNotePrevious), kNoteShowStored);
    EXPECT_EQ(n.folder.text, "one");
    EXPECT_EQ(n.list->count, 1);
}

TEST(NoteMoves, DeletingTheLastShowsTheOneBeforeAndDeletingTheOnlyBeginsANewNote)
{
    Notes n;
    n.folder.files = {{Name(1, 9, 0, 'a'), "one"}, {Name(2, 9, 0, 'a'), "two"}};
    n.Scan();
    n.Move(kNoteLast);
    // Deleting the last of two moves the index back to the one before it.
    EXPECT_EQ(n.Move(kNoteDelete), kNoteShowStored);
    EXPECT_EQ(n.Current(), Name(1, 9, 0, 'a'));
    EXPECT_EQ(n.folder.text, "one");
    EXPECT_EQ(n.folder.files.size(), 1u);

    // With nothing left to show, a new note named for 10:05 takes the only slot.
    EXPECT_EQ(n.Move(kNoteDelete), kNoteShowNew);
    EXPECT_TRUE(n.folder.files.empty());
    EXPECT_EQ(n.Current(), Name(10, 10, 5, 'a'));
    EXPECT_EQ(n.list->count, 1);
    EXPECT_EQ(n.list->newNote, 1);
}

TEST(NoteMoves, ReadOnlyAndUnreadableNotesAreNeverWrittenOrDeleted)
{
    for (int unsafe = 0; unsafe < 2; unsafe++) {
        SCOPED_TRACE(unsafe ? "unreadable" : "read-only");
        Notes n;
        n.folder.files = {{Name(1, 9, 0, 'a'), "keep"}};
        n.Scan();
        n.Move(kNoteLast);
        NoteEntry& e = n.list->entries[0];
        (unsafe ? e.unsafe : e.readOnly) = 1;
        // A protected note cannot be deleted, so the window stays on it.
        EXPECT_EQ(n.Move(kNoteDelete), kNoteStay);
        n.folder.text.clear();
        e.changed = 1;
        // Reported as saved, yet the empty text neither writes nor removes the file.
        EXPECT_EQ(SaveCurrentNote(n.list.get(), n.folder.Io()), kNoteSaved);
        n.folder.text = "other";
        // The text "other" is never written into the protected note on the way to the new one.
        EXPECT_EQ(n.Move(kNoteNew), kNoteShowNew);
        EXPECT_EQ(n.folder.files[Name(1, 9, 0, 'a')], "keep");
        EXPECT_EQ(n.folder.writes + n.folder.removes, 0);
    }
}

TEST(NoteMoves, FailedSaveKeepsTheNoteInTheWindowAndChanged)
{
    Notes n;
    n.folder.files = {{Name(1, 9, 0, 'a'), "one"}};
    n.Scan();
    n.Move(kNoteShow);
    n.Type("typed");
    n.folder.failWrites = true;
    // kNoteShow is included: it also leaves the note and must save first.
    for (NoteMove move : {kNoteNew, kNotePrevious, kNoteFirst, kNoteLast, kNoteShow}) {
        EXPECT_EQ(n.Move(move), kNoteStay) << move;
        EXPECT_EQ(n.Current(), Name(10, 10, 5, 'a'));
        EXPECT_EQ(n.folder.text, "typed");
        // Still marked changed, so the next save tries again.
        EXPECT_EQ(n.list->entries[n.list->index].changed, 1);
    }
    n.folder.failWrites = false;
    EXPECT_EQ(SaveCurrentNote(n.list.get(), n.folder.Io()), kNoteSaved);
    EXPECT_EQ(n.folder.files[Name(10, 10, 5, 'a')], "typed");
    // A successful save of the new note clears newNote, making it a stored note.
    EXPECT_EQ(n.list->newNote, 0);
}

TEST(NoteMoves, WithTheListFullEveryRoadToANewNoteShowsTheLastNote)
{
    for (int stored : {NOTE_LIST_SIZE, NOTE_NEW_LIMIT}) {
        SCOPED_TRACE(stored);
        Notes n;
        ResetNoteList(n.list.get());
        for (int i = 0; i < stored; i++) {
            char name[64];
            // The four digits after the date are i, so every name differs; the list is not sorted,
            // so "last" is simply the final entry.
            snprintf(name, sizeof(name), "N_2026%02d%02d_%04d%c.txt", 1 + i / 28 % 12, 1 + i % 28, i, 'a');
            AddScannedNote(n.list.get(), name, 0);
        }
        std::string last = n.list->entries[stored - 1].name;
        // No file exists for any entry, so the shown text is empty.
        EXPECT_EQ(n.Move(kNoteLoad), kNoteShowStored);
        for (NoteMove move : {kNoteShow, kNoteNew, kNoteShow, kNoteNew}) {
            // Each road to a new note lands on the last entry without adding one.
            EXPECT_EQ(n.Move(move), kNoteShowStored) << move;
            EXPECT_EQ(n.Current(), last);
            EXPECT_EQ(n.list->count, stored);
        }
        NoteToolbar bar;
        ChooseNoteToolbar(n.list.get(), &bar);
        // The New button is shown off while no new note can be made.
        EXPECT_STREQ(bar.newNote, "NOTE_NEW_OFF");
    }
}

TEST(NoteMoves, AllLettersOfTheMinuteTakenShowsTheLastNote)
{
    Notes n;
    for (char c = 'a'; c <= 'z'; c++)
        n.folder.files[Name(10, 10, 5, c)] = std::string(1, c);
    n.Scan();
    // No free letter is left for 10:05, so the last stored note is shown instead of a new one.
    EXPECT_EQ(n.Move(kNoteShow), kNoteShowStored);
    EXPECT_EQ(n.Current(), Name(10, 10, 5, 'z'));
    EXPECT_EQ(n.folder.text, "z");
    EXPECT_EQ(n.list->newNote, 0);
}

TEST(NoteToolbarPictures, FollowThePlaceInTheList)
{
    Notes n;
    n.folder.files = {{Name(1, 9, 0, 'a'), "one"}, {Name(2, 9, 0, 'a'), "two"}};
    n.Scan();
    NoteToolbar bar;
    const struct {
        NoteMove move;
        const char *back, *forward, *remove;
    } kSteps[] = {
        {kNoteFirst, "NOTE_BACK_OFF", "NOTE_FORW", "NOTE_DEL"},
        {kNoteLast, "NOTE_BACK", "NOTE_FORW_OFF", "NOTE_DEL"},
        {kNoteNew, "NOTE_BACK", "NOTE_FORW_OFF", "NOTE_DEL_OFF"},
    };
    for (const auto& s : kSteps) {
        n.Move(s.move);
        ChooseNoteToolbar(n.list.get(), &bar);
        // New stays on in every step, as the list has room.
        EXPECT_STREQ(bar.newNote, "NOTE_NEW") << s.move;
        EXPECT_STREQ(bar.back, s.back) << s.move;
        EXPECT_STREQ(bar.forward, s.forward) << s.move;
        EXPECT_STREQ(bar.remove, s.remove) << s.move;
        EXPECT_STREQ(bar.readOnly, "NOTE_RO_OFF") << s.move;
    }
    n.Move(kNoteFirst);
    n.list->entries[0].readOnly = 1;
    ChooseNoteToolbar(n.list.get(), &bar);
    // A read-only note cannot be deleted, and the read-only picture shows it.
    EXPECT_STREQ(bar.remove, "NOTE_DEL_OFF");
    EXPECT_STREQ(bar.readOnly, "NOTE_RO");
}

TEST(NoteKeys, TableOfTheTextControlsKeys)
{
    const struct {
        unsigned message, key;
        bool ctrl;
        NoteKeyAction action;
    } kKeys[] = {
        {kKeyDownMessage, kKeyTab, false, kNoteKeySpaces},
        {kCharMessage, kKeyTab, false, kNoteKeySwallow},
        {kKeyUpMessage, kKeyTab, false, kNoteKeyPass},
        {kKeyDownMessage, kKeyPageUp, true, kNoteKeyPrevious},
        {kKeyDownMessage, kKeyPageDown, true, kNoteKeyNext},
        {kKeyDownMessage, kKeyHome, true, kNoteKeyFirst},
        {kKeyDownMessage, kKeyEnd, true, kNoteKeyLast},
        {kKeyDownMessage, kKeyR, true, kNoteKeyReadOnly},
        {kKeyDownMessage, kKeyNumPlus, true, kNoteKeyNew},
        {kKeyUpMessage, kKeyEscape, false, kNoteKeyClose},
        {kCharMessage, kKeyEscape, false, kNoteKeyClose},
        {kKeyDownMessage, kKeyEscape, false, kNoteKeyPass},
        // Without Ctrl the control moves its caret or types.
        {kKeyDownMessage, kKeyPageUp, false, kNoteKeyPass},
        {kKeyDownMessage, kKeyHome, false, kNoteKeyPass},
        {kKeyDownMessage, kKeyR, false, kNoteKeyPass},
        {kKeyDownMessage, kKeyNumPlus, false, kNoteKeyPass},
        {kKeyUpMessage, kKeyR, true, kNoteKeyPass},
        {kCharMessage, 'r', false, kNoteKeyPass},
    };
    for (const auto& k : kKeys)
        EXPECT_EQ(NoteKeyActionFor(k.message, k.key, k.ctrl), k.action)
            << "message 0x" << std::hex << k.message << " key 0x" << k.key << " ctrl " << k.ctrl;
}

TEST(NoteWindowRect, StoredRectangleGrowsToTheSmallestWindow)
{
    const struct {
        int l, t, r, b;
        int wantR, wantB;
    } kCases[] = {{20, 20, 120, 70, 276, 220}, {20, 20, 470, 320, 470, 320}, {0, 0, 256, 199, 256, 200},
                  {-50, 10, -40, 500, 206, 500}};
    for (const auto& c : kCases) {
        int l = c.l, t = c.t, r = c.r, b = c.b;
        WidenNoteRect(&l, &t, &r, &b);
        // Left and top never move; only right and bottom grow.
        EXPECT_EQ(l, c.l);
        EXPECT_EQ(t, c.t);
        EXPECT_EQ(r, c.wantR);
        EXPECT_EQ(b, c.wantB);
    }
}

}  // namespace

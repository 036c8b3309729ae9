// The screen saver's choice over in-memory databases, with the random numbers
// and the clock under the test's control.
#include "saver/pictures/choose_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "common/picturedb/picture_file_memory.h"

namespace {

const char kDb[] = "D:\\data\\bilder.dat";
typedef std::vector<uint8_t> Bytes;

// Random numbers from a queue (then 0), a fixed clock.
struct World {
    // In-memory files keyed by path; a test puts a database at kDb or leaves it absent.
    MemoryPictureFiles fs;
    std::deque<int> numbers;
    // Counts every call to random, the built-in draw included.
    int draws = 0;
    // By the header's weekday 0 = Sunday this is Wednesday noon in June, inside every window of
    // Usable.
    int weekday = 3, hour = 12, month = 6;
    // Carried from one Choose to the next, as the Windows build keeps gLastChoice, so the
    // held-back rule shows across calls.
    int last = PICTURE_CHOICE_NONE;

    World() { InitMemoryPictureFiles(&fs); }
    ~World() { FreeMemoryPictureFiles(&fs); }

    PictureChoiceSources Sources()
    {
        PictureChoiceSources s;
        s.files = &fs.ops;
        s.database = kDb;
        // The lambdas capture nothing, so they convert to the plain function pointers of
        // PictureChoiceSources and reach the World through context; the sources must not outlive
        // it.
        s.context = this;
        s.random = [](void* c) {
            World* w = static_cast<World*>(c);
            w->draws++;
            // An empty queue yields 0, which draws index 0 and, for the built-in draw, -2.
            if (w->numbers.empty())
                return 0;
            int n = w->numbers.front();
            w->numbers.pop_front();
            return n;
        };
        s.now = [](void* c, int* weekday, int* hour, int* month) {
            World* w = static_cast<World*>(c);
            *weekday = w->weekday;
            *hour = w->hour;
            *month = w->month;
        };
        return s;
    }

    int Choose(std::string* name = nullptr, PictureRecord* record = nullptr)
    {
        char buffer[PICTURE_PATH_SIZE];
        // Prefilled with 'x' so that only the chooser's own terminator ends the name.
        memset(buffer, 'x', sizeof buffer);
        PictureRecord r;
        int index = ChoosePictureIn(Sources(), &last, buffer, record ? record : &r);
        if (name)
            *name = buffer;
        // Each choice must close every handle it opened.
        EXPECT_TRUE(fs.handles.empty()) << "a handle stays open";
        return index;
    }
};

PictureRecord Usable(const char* picture)
{
    PictureRecord r;
    memset(&r, 0, sizeof(r));
    r.state = 2;
    // Seven weekday bits, hours 0 to 24 and months 1 to 12 admit the record at any clock the tests
    // set.
    r.weekdayMask = 0x7F;
    r.hourFrom = 0;
    r.hourTo = 24;
    r.monthFrom = 1;
    r.monthTo = 12;
    r.saturationStep = 5;
    // Copies at most one byte short of the field, so the memset zero stays as the terminator.
    strncpy(r.picture, picture, sizeof r.picture - 1);
    return r;
}

PictureRecord Unusable(const char* picture)
{
    PictureRecord r = Usable(picture);
    // State 0 is one the window table expects to be rejected.
    r.state = 0;
    return r;
}

Bytes Join(const std::vector<PictureRecord>& records)
{
    Bytes all;
    for (const PictureRecord& r : records) {
        uint8_t b[PICTURE_RECORD_SIZE];
        EncodePictureRecord(&r, b);
        // Records lie back to back, so record i starts at i * PICTURE_RECORD_SIZE.
        all.insert(all.end(), b, b + PICTURE_RECORD_SIZE);
    }
    return all;
}

bool IsBuiltin(int index)
{
    return index == PICTURE_BUILTIN_FIRST || index == PICTURE_BUILTIN_LAST;
}

struct WindowCase {
    const char* what;
    int state, weekdayMask, hourFrom, hourTo, monthFrom, monthTo;
    int weekday, hour, month;
    bool admitted;
};

// By these rows, an hour window with from > to wraps past midnight and includes both ends (22-2
// admits 22 to 2), and month windows wrap the same way. Mask bit n stands for weekday n (0x7E
// clears Sunday, 0x3F Saturday). States 2 and 3 admit, while 0 and 1 do not.
const WindowCase kWindows[] = {
    {"hours 22-2 at 22", 2, 0x7F, 22, 2, 1, 12, 3, 22, 6, true},
    {"hours 22-2 at 23", 2, 0x7F, 22, 2, 1, 12, 3, 23, 6, true},
    {"hours 22-2 at 0", 2, 0x7F, 22, 2, 1, 12, 3, 0, 6, true},
    {"hours 22-2 at 1", 2, 0x7F, 22, 2, 1, 12, 3, 1, 6, true},
    {"hours 22-2 at 2", 2, 0x7F, 22, 2, 1, 12, 3, 2, 6, true},
    {"hours 22-2 at 3", 2, 0x7F, 22, 2, 1, 12, 3, 3, 6, false},
    {"hours 22-2 at 21", 2, 0x7F, 22, 2, 1, 12, 3, 21, 6, false},
    {"hours 0-24 at 0", 2, 0x7F, 0, 24, 1, 12, 3, 0, 6, true},
    {"hours 0-24 at 23", 2, 0x7F, 0, 24, 1, 12, 3, 23, 6, true},
    {"hours 8-17 at 17", 2, 0x7F, 8, 17, 1, 12, 3, 17, 6, true},
    {"hours 8-17 at 18", 2, 0x7F, 8, 17, 1, 12, 3, 18, 6, false},
    {"months 11-2 in 11", 2, 0x7F, 0, 24, 11, 2, 3, 12, 11, true},
    {"months 11-2 in 12", 2, 0x7F, 0, 24, 11, 2, 3, 12, 12, true},
    {"months 11-2 in 1", 2, 0x7F, 0, 24, 11, 2, 3, 12, 1, true},
    {"months 11-2 in 2", 2, 0x7F, 0, 24, 11, 2, 3, 12, 2, true},
    {"months 11-2 in 3", 2, 0x7F, 0, 24, 11, 2, 3, 12, 3, false},
    {"months 11-2 in 10", 2, 0x7F, 0, 24, 11, 2, 3, 12, 10, false},
    {"Sunday bit cleared, on Sunday", 2, 0x7E, 0, 24, 1, 12, 0, 12, 6, false},
    {"Sunday bit cleared, on Monday", 2, 0x7E, 0, 24, 1, 12, 1, 12, 6, true},
    {"Saturday bit cleared, on Saturday", 2, 0x3F, 0, 24, 1, 12, 6, 12, 6, false},
    {"state 0", 0, 0x7F, 0, 24, 1, 12, 3, 12, 6, false},
    {"state 1", 1, 0x7F, 0, 24, 1, 12, 3, 12, 6, false},
    {"state 3", 3, 0x7F, 0, 24, 1, 12, 3, 12, 6, true},
};

TEST(SaverPictureChoice, RecordIsTakenOnlyInsideItsWindows)
{
    for (const WindowCase& c : kWindows) {
        // A fresh World per case, so no last choice carries over.
        World w;
        PictureRecord r = Usable("C:\\p\\x.jpg");
        r.state = (uint16_t)c.state;
        r.weekdayMask = (uint16_t)c.weekdayMask;
        r.hourFrom = (uint16_t)c.hourFrom;
        r.hourTo = (uint16_t)c.hourTo;
        r.monthFrom = (uint16_t)c.monthFrom;
        r.monthTo = (uint16_t)c.monthTo;
        w.fs.files[kDb] = Join({r});
        w.weekday = c.weekday;
        w.hour = c.hour;
        w.month = c.month;
        std::string name;
        int index = w.Choose(&name);
        if (c.admitted) {
            EXPECT_EQ(index, 0) << c.what;
            EXPECT_EQ(name, "C:\\p\\x.jpg") << c.what;
        } else {
            // The single record is drawn on every draw from the empty queue and refused each time,
            // so a built-in comes.
            EXPECT_TRUE(IsBuiltin(index)) << c.what << ": " << index;
            EXPECT_EQ(name, "") << c.what;
        }
    }
}

TEST(SaverPictureChoice, OneUsableRecordAlternatesWithBuiltins)
{
    World w;
    // Only index 1 is usable. Each round appends 0 to 99 behind what is left, so the draws walk 0,
    // 1, 2 modulo 3. Round one stops at 1. In round two, 1 equals the last choice, so after 39
    // draws a built-in comes. Round three takes 1 again.
    w.fs.files[kDb] = Join({Unusable("a.jpg"), Usable("C:\\b.jpg"), Unusable("c.jpg")});
    std::vector<int> got;
    for (int n = 0; n < 4; n++) {
        for (int k = 0; k < 100; k++)
            w.numbers.push_back(k);
        got.push_back(w.Choose());
    }
    EXPECT_EQ(got[0], 1);
    EXPECT_TRUE(IsBuiltin(got[1])) << got[1];
    EXPECT_EQ(got[2], 1);
    EXPECT_TRUE(IsBuiltin(got[3])) << got[3];
}

TEST(SaverPictureChoice, TwoUsableRecordsNeverRepeatTheLast)
{
    World w;
    w.fs.files[kDb] = Join({Usable("C:\\a.jpg"), Usable("C:\\b.jpg")});
    // The empty queue draws index 0 first, so previous starts at 0.
    int previous = w.Choose();
    for (int n = 0; n < 10; n++) {
        // The last one drawn first: the search goes on to the other.
        w.numbers = {previous, previous, 1 - previous};
        int index = w.Choose();
        EXPECT_EQ(index, 1 - previous);
        previous = index;
    }
}

TEST(SaverPictureChoice, NoDatabaseGivesOnlyBuiltins)
{
    const struct {
        const char* what;
        bool present;
        size_t size;
    } cases[] = {{"missing", false, 0}, {"0 bytes", true, 0}, {"621 bytes", true, 621}};
    for (const auto& c : cases) {
        World w;
        if (c.present) {
            Bytes bytes = Join({Usable("C:\\a.jpg")});
            bytes.resize(c.size);
            w.fs.files[kDb] = bytes;
        }
        std::set<int> seen;
        for (int n = 0; n < 20; n++) {
            // 7919 is odd, so this one number, used only by the built-in draw, alternates parity:
            // even n gives -2, odd n gives -1.
            w.numbers = {n * 7919};
            std::string name = "?";
            seen.insert(w.Choose(&name));
            EXPECT_EQ(name, "") << c.what;
        }
        EXPECT_EQ(seen, (std::set<int>{-2, -1})) << c.what;
    }
}

TEST(SaverPictureChoice, HeldDatabaseGivesOnlyBuiltins)
{
    World w;
    w.fs.files[kDb] = Join({Usable("C:\\a.jpg"), Usable("C:\\b.jpg")});
    // The test's own exclusive open stands for another program holding the file.
    PictureFile held = w.fs.ops.open(w.fs.ops.context, kDb, PDB_READ_EXCLUSIVE);
    ASSERT_NE(held, nullptr);
    for (int n = 0; n < 20; n++) {
        w.numbers = {n, n, n};
        char name[PICTURE_PATH_SIZE];
        PictureRecord r;
        // Called directly, because Choose would report the test's own open handle.
        int index = ChoosePictureIn(w.Sources(), &w.last, name, &r);
        EXPECT_TRUE(IsBuiltin(index)) << index;
    }
    w.fs.ops.close(w.fs.ops.context, held);
    int index = w.Choose();
    // The last choice is a built-in, so either record qualifies once the file is free.
    EXPECT_TRUE(index == 0 || index == 1) << index;
}

TEST(SaverPictureChoice, SearchGivesUpAfterThirtyNineDraws)
{
    // Forty records, only the last usable; it is drawn at draw 39 or 40.
    for (int drawnAt : {39, 40}) {
        std::vector<PictureRecord> records(39, Unusable("C:\\no.jpg"));
        records.push_back(Usable("C:\\yes.jpg"));
        World w;
        w.fs.files[kDb] = Join(records);
        // Values 0 to drawnAt - 2 draw the unusable records, then 39 draws the usable one. With
        // drawnAt 40 the 39 draws end at value 38, so 39 feeds DrawBuiltinPicture instead and,
        // being odd, gives -1.
        for (int k = 1; k < drawnAt; k++)
            w.numbers.push_back(k - 1);
        w.numbers.push_back(39);
        w.numbers.push_back(1);   // the built-in draw, if any
        int index = w.Choose();
        if (drawnAt == 39)
            EXPECT_EQ(index, 39);
        else
            EXPECT_EQ(index, PICTURE_BUILTIN_LAST);
    }
}

TEST(SaverPictureChoice, NameFillingItsWholeFieldIsCutToFit)
{
    Bytes bytes = Join({Usable("")});
    // Fills the whole name field at offset PRO_PICTURE with no terminator; the copy keeps
    // PICTURE_PATH_SIZE - 1 characters.
    memset(bytes.data() + PRO_PICTURE, 'A', PICTURE_PATH_SIZE);
    bytes[PRO_PICTURE + 1] = ':';
    bytes[PRO_PICTURE + 2] = '\\';
    World w;
    w.fs.files[kDb] = bytes;
    std::string name;
    PictureRecord record;
    ASSERT_EQ(w.Choose(&name, &record), 0);
    EXPECT_EQ(name.size(), (size_t)PICTURE_PATH_SIZE - 1);
    EXPECT_EQ(name.substr(0, 4), "A:\\A");
}

TEST(SaverPictureChoice, RecordCarriesItsAdjustments)
{
    PictureRecord r = Usable("C05X");
    r.brightness = 50;
    r.sharpness = -3;
    r.saturationStep = 0;
    World w;
    w.fs.files[kDb] = Join({Unusable("x"), r});
    // The first draw, 1 % 2 = 1, lands on the usable record.
    w.numbers = {1};
    PictureRecord got;
    std::string name;
    ASSERT_EQ(w.Choose(&name, &got), 1);
    EXPECT_EQ(name, "C05X");
    EXPECT_EQ(got.brightness, 50);
    EXPECT_EQ(got.sharpness, -3);
    EXPECT_EQ(got.saturationStep, 0);
}

TEST(SaverPictureChoice, NamesGoToTheirSources)
{
    const struct {
        const char* name;
        PictureOrigin origin;
    } cases[] = {
        {"", PICTURE_FROM_SAVER},
        {"AB", PICTURE_FROM_SAVER},
        {"C05X", PICTURE_FROM_CALENDAR},
        {"C12X", PICTURE_FROM_CALENDAR},
        {"C:\\p\\x.jpg", PICTURE_FROM_FILE},
        {"\\\\srv\\s\\x.jpg", PICTURE_FROM_FILE},
        {"p\\x.jpg", PICTURE_FROM_FILE},
        {"ABCDE", PICTURE_FROM_FILE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureOriginOf(c.name), c.origin) << c.name;
    EXPECT_EQ(PictureOriginOf(nullptr), PICTURE_FROM_SAVER);
}

TEST(SaverPictureChoice, BuiltinNamesFollowTheirIndex)
{
    char name[10];
    ASSERT_TRUE(SaverBuiltinName(-2, name));
    EXPECT_STREQ(name, "JPG_01_00");
    ASSERT_TRUE(SaverBuiltinName(-1, name));
    EXPECT_STREQ(name, "JPG_02_00");
    EXPECT_FALSE(SaverBuiltinName(0, name));
    EXPECT_FALSE(SaverBuiltinName(-3, name));
    EXPECT_EQ(DrawBuiltinPicture(0), -2);
    // 32767 is odd, so -1.
    EXPECT_EQ(DrawBuiltinPicture(32767), -1);
}

}  // namespace

TEST(SaverReaderTypes, OnlyTheTablesFileTypesHaveAReader)
{
    // GIF (2), TLA (11, 12), Photo CD (15, 16) and PNM (20 to 22) have no row.
    const int expected[25] = {0, 6, 0, 1, 3, 9, 12, 19, 23, 0, 20, 0, 0, 24, 16, 0, 0, 25, 0, 0, 0, 0, 0, 0, 0};
    for (int type = 0; type < 25; type++)
        EXPECT_EQ(SaverReaderTypeOfFileType(type), expected[type]) << type;
    // A type outside the table has no reader.
    EXPECT_EQ(SaverReaderTypeOfFileType(-1), 0);
}

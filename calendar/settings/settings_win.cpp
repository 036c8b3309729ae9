// The main key: defaults, load rules, saving, reset, the Run entry, the
// regional values and the data folder.
#include "settings/settings.h"

#include <windows.h>

#include <io.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/app.h"
#include "common/settings/registry.h"
#include "common/win/data_folder.h"
#include "settings/parse_int_list.h"

// Zero-initialised first. The three fields set here are the kKeptAcrossLoads values, which
// LoadSettings reads but never resets, so only these start values last until a registry value
// replaces them.
AppSettings gSettings = [] {
    AppSettings s{};
    // Values that LoadSettings does not reset: their start values hold only
    // until the first load.
    s.Feiertage = 0;
    s.Snooze = 0;
    s.AutoUpdateOP = 0;
    return s;
}();

namespace {

// How a field is held: int and byte go to the registry as DWORDs, text as a string.
enum ValueKind { kInt, kByte, kText };

// Checks that ReadMainValue applies after a successful read; kPlain takes any value.
enum ValueRule {
    kPlain,
    kCalendarFontHeight,   // -998 .. -8
    kFontWeight,           // 1 .. 998
    kHolidayRegion,        // 0 .. 18, else 0
    kFolder,               // gets a trailing backslash
};

// Decides which loader resets or reads an entry; saving is controlled separately by
// MainValue::saved.
enum ValueGroup {
    kLoadedAtStart,    // LoadSettings sets the default and reads it
    kKeptAcrossLoads,  // LoadSettings reads it but never resets it
    kSoundGroup,       // LoadSettings like kLoadedAtStart; LoadSoundSettings alone too
    kLoadOnly,         // read by LoadSettings, written by others
};

// One registry value bound to a gSettings field. field points at an int, a BYTE or a char array of
// bound bytes, and def or defText is the default that SetDefault copies in.
struct MainValue {
    const char* name;
    ValueKind kind;
    void* field;
    int bound;           // text fields
    int def;
    const char* defText;
    ValueRule rule;
    ValueGroup group;
    bool saved;          // part of SaveSettings
};

// SaveSettings writes the saved entries in this order.
const MainValue kMainValues[] = {
    {"x", kInt, &gSettings.x, 0, 0, nullptr, kPlain, kLoadedAtStart, true},
    {"y", kInt, &gSettings.y, 0, 0, nullptr, kPlain, kLoadedAtStart, true},
    {"xMonatPos", kInt, &gSettings.xMonatPos, 0, 10, nullptr, kPlain, kLoadedAtStart, true},
    {"yMonatPos", kInt, &gSettings.yMonatPos, 0, 10, nullptr, kPlain, kLoadedAtStart, true},
    {"wMonatPos", kInt, &gSettings.wMonatPos, 0, 550, nullptr, kPlain, kLoadedAtStart, true},
    {"hMonatPos", kInt, &gSettings.hMonatPos, 0, 630, nullptr, kPlain, kLoadedAtStart, true},
    {"xTerminPos", kInt, &gSettings.xTerminPos, 0, 0, nullptr, kPlain, kLoadedAtStart, true},
    {"yTerminPos", kInt, &gSettings.yTerminPos, 0, 0, nullptr, kPlain, kLoadedAtStart, true},
    {"xNotizPos", kInt, &gSettings.xNotizPos, 0, 20, nullptr, kPlain, kLoadedAtStart, true},
    {"yNotizPos", kInt, &gSettings.yNotizPos, 0, 20, nullptr, kPlain, kLoadedAtStart, true},
    {"wNotizPos", kInt, &gSettings.wNotizPos, 0, 450, nullptr, kPlain, kLoadedAtStart, true},
    {"hNotizPos", kInt, &gSettings.hNotizPos, 0, 300, nullptr, kPlain, kLoadedAtStart, true},
    {"xRechnerPos", kInt, &gSettings.xRechnerPos, 0, 0, nullptr, kPlain, kLoadedAtStart, true},
    {"yRechnerPos", kInt, &gSettings.yRechnerPos, 0, 0, nullptr, kPlain, kLoadedAtStart, true},
    {"HGwechsel", kInt, &gSettings.HGwechsel, 0, 2, nullptr, kPlain, kLoadedAtStart, true},
    {"AutoExit", kInt, &gSettings.AutoExit, 0, 0, nullptr, kPlain, kLoadedAtStart, true},
    {"AutoStart", kInt, &gSettings.AutoStart, 0, 1, nullptr, kPlain, kLoadedAtStart, true},
    {"Mondphasen", kInt, &gSettings.Mondphasen, 0, 0, nullptr, kPlain, kLoadedAtStart, true},
    {"Feiertage", kInt, &gSettings.Feiertage, 0, 0, nullptr, kHolidayRegion, kKeptAcrossLoads, true},
    {"IconColor", kInt, &gSettings.IconColor, 0, 0xFFFFFF, nullptr, kPlain, kLoadedAtStart, true},
    {"FHeight", kInt, &gSettings.calendarFont.lfHeight, 0, -64, nullptr, kCalendarFontHeight, kLoadedAtStart, true},
    {"FWeight", kInt, &gSettings.calendarFont.lfWeight, 0, 600, nullptr, kFontWeight, kLoadedAtStart, true},
    {"FItalic", kByte, &gSettings.calendarFont.lfItalic, 0, 0, nullptr, kPlain, kLoadedAtStart, true},
    {"FName", kText, gSettings.calendarFont.lfFaceName, LF_FACESIZE, 0, "Arial", kPlain, kLoadedAtStart, true},
    {"AlarmFile", kText, gSettings.AlarmFile, MAX_PATH, 0, "", kPlain, kLoadedAtStart, true},
    {"SndDevice", kInt, &gSettings.SndDevice, 0, -1, nullptr, kPlain, kSoundGroup, true},
    {"SndVolume", kInt, &gSettings.SndVolume, 0, 100, nullptr, kPlain, kSoundGroup, true},
    {"NotePath", kText, gSettings.NotePath, MAX_PATH, 0, "", kFolder, kLoadedAtStart, true},
    {"NoteTop", kInt, &gSettings.NoteTop, 0, 1, nullptr, kPlain, kLoadedAtStart, true},
    {"NoteStartNew", kInt, &gSettings.NoteStartNew, 0, 1, nullptr, kPlain, kLoadedAtStart, true},
    {"AutoUpdate", kInt, &gSettings.AutoUpdate, 0, 0, nullptr, kPlain, kLoadedAtStart, true},
    {"AutoUpdateOP", kInt, &gSettings.AutoUpdateOP, 0, 0, nullptr, kPlain, kKeptAcrossLoads, true},
    {"Snooze", kInt, &gSettings.Snooze, 0, 0, nullptr, kPlain, kKeptAcrossLoads, true},
    {"TransparenzMonat", kInt, &gSettings.TransparenzMonat, 0, 80, nullptr, kPlain, kLoadedAtStart, true},
    {"TransparenzNotiz", kInt, &gSettings.TransparenzNotiz, 0, 90, nullptr, kPlain, kLoadedAtStart, true},
    {"KeinKalender", kInt, &gSettings.KeinKalender, 0, 0, nullptr, kPlain, kLoadedAtStart, true},
    {"KalenderLayout", kInt, &gSettings.KalenderLayout, 0, 1, nullptr, kPlain, kLoadedAtStart, true},
    {"KalenderWTage", kInt, &gSettings.KalenderWTage, 0, 0, nullptr, kPlain, kLoadedAtStart, true},
    {"KalenderWoche", kInt, &gSettings.KalenderWoche, 0, 0, nullptr, kPlain, kLoadedAtStart, true},
    {"Kalender4Groesse", kInt, &gSettings.Kalender4Groesse, 0, 1, nullptr, kPlain, kLoadedAtStart, true},
    // Read at start, written by their own savers.
    {"dbver", kInt, &gSettings.dbver, 0, 0, nullptr, kPlain, kLoadOnly, false},
    {"Version", kText, gSettings.Version, 16, 0, "", kPlain, kLoadOnly, false},
    {"OldHour", kInt, &gSettings.OldHour, 0, -1, nullptr, kPlain, kLoadOnly, false},
    {"OldDay", kInt, &gSettings.OldDay, 0, -1, nullptr, kPlain, kLoadOnly, false},
    {"OldMonth", kInt, &gSettings.OldMonth, 0, -1, nullptr, kPlain, kLoadOnly, false},
    {"OldPic", kText, gSettings.OldPic, MAX_PATH, 0, "", kPlain, kLoadOnly, false},
};

// Values that ResetSettings deletes from the main key. "BildSchärfen" is an
// old value that no code reads any more.
const char* const kResetMainValues[] = {
    "x", "y", "xMonatPos", "yMonatPos", "wMonatPos", "hMonatPos", "xTerminPos", "yTerminPos",
    "xNotizPos", "yNotizPos", "wNotizPos", "hNotizPos", "xRechnerPos", "yRechnerPos", "HGwechsel",
    "AutoExit", "Mondphasen", "Feiertage", "IconColor", "BildSch\xE4rfen", "FHeight", "FWeight",
    "FItalic", "FName", "Snooze",
};

// The calendar font's four value names. SaveCalendarFont writes them to the main key, while
// ResetSettings deletes the same names under the "Notiz" sub-key.
const char* const kFontValues[] = {"FHeight", "FWeight", "FItalic", "FName"};

// lstrcpynA cuts the default text to bound bytes, the terminator included.
void SetDefault(const MainValue& v)
{
    switch (v.kind) {
    case kInt: *(int*)v.field = v.def; break;
    case kByte: *(BYTE*)v.field = (BYTE)v.def; break;
    case kText: lstrcpynA((char*)v.field, v.defText, v.bound); break;
    }
}

// Adds a backslash only when one more character and the terminator still fit. For example, with
// bound 260 a 259-character folder stays as it is. An empty folder also stays empty, so
// LoadSettings' length test still treats it as missing.
void AppendBackslash(char* folder, int bound)
{
    size_t n = strlen(folder);
    if (n > 0 && folder[n - 1] != '\\' && (int)n + 1 < bound) {
        folder[n] = '\\';
        folder[n + 1] = 0;
    }
}

// A missing value, or an int that fails its rule, leaves the field as it was, normally the default
// just set by LoadSettings. Font height and weight outside their ranges are dropped rather than
// clamped. A holiday region outside 0..18 becomes 0.
void ReadMainValue(HKEY key, const MainValue& v)
{
    if (v.kind == kText) {
        // Every text entry's bound (LF_FACESIZE, 16 or MAX_PATH) is at most MAX_PATH, so this
        // buffer always fits.
        char text[MAX_PATH];
        if (!ReadTextValue(key, v.name, text, v.bound))
            return;
        lstrcpynA((char*)v.field, text, v.bound);
        if (v.rule == kFolder)
            AppendBackslash((char*)v.field, v.bound);
        return;
    }
    DWORD raw;
    if (!ReadDwordValue(key, v.name, &raw))
        return;
    int value = (int)raw;
    switch (v.rule) {
    case kCalendarFontHeight:
        // For example, -64 passes, while -4 or any positive height is dropped and the default
        // height stays.
        if (value < -998 || value > -8)
            return;
        break;
    case kFontWeight:
        if (value < 1 || value > 998)
            return;
        break;
    case kHolidayRegion:
        if (value < 0 || value > 18)
            value = 0;
        break;
    default: break;
    }
    // A byte field keeps only the low 8 bits of the DWORD, e.g. 0x101 is stored as 1.
    if (v.kind == kByte)
        *(BYTE*)v.field = (BYTE)(raw & 0xFF);
    else
        *(int*)v.field = value;
}

// An int is written as the DWORD with the same bits, so -1 becomes 0xFFFFFFFF, which
// ReadMainValue's cast turns back into -1.
void WriteMainValue(HKEY key, const MainValue& v)
{
    switch (v.kind) {
    case kInt: WriteDwordValue(key, v.name, (DWORD) * (int*)v.field); break;
    case kByte: WriteDwordValue(key, v.name, *(BYTE*)v.field); break;
    case kText: WriteTextValue(key, v.name, (const char*)v.field); break;
    }
}

// Linear search by exact, case-sensitive name; SaveNamedValues skips a name that is not in the
// table.
const MainValue* FindMainValue(const char* name)
{
    for (const MainValue& v : kMainValues)
        if (strcmp(v.name, name) == 0)
            return &v;
    return nullptr;
}

// Writes only the named entries, in the order given; if CreateSettingsKey fails, nothing is saved.
void SaveNamedValues(const char* const* names, int count)
{
    HKEY key = CreateSettingsKey(nullptr);
    if (!key)
        return;
    for (int i = 0; i < count; i++)
        if (const MainValue* v = FindMainValue(names[i]))
            WriteMainValue(key, *v);
    RegCloseKey(key);
}

// Uses the same height, weight and face as the table defaults. It also zeroes the other LOGFONT
// fields and asks for antialiased quality, which the table does not cover. LoadSettings calls it
// before reading the key, so stored values still win.
void SetCalendarFontDefaults(LOGFONTA* font)
{
    memset(font, 0, sizeof(*font));
    font->lfHeight = -64;
    font->lfWeight = 600;
    font->lfQuality = ANTIALIASED_QUALITY;
    lstrcpynA(font->lfFaceName, "Arial", LF_FACESIZE);
}

// Starts from fixed defaults: date order 1, time format 1, first weekday 0 and no separator. It
// parses the text values under Control Panel\International with atoi, so non-numeric text gives 0.
// Only when no date separator was read does it fall back to the profile's "intl" section.
void ReadRegionalValues()
{
    gSettings.sDate[0] = 0;
    gSettings.iDate = 1;
    gSettings.iTime = 1;
    gSettings.iFirstDayOfWeek = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        char text[MAX_PATH];
        if (ReadTextValue(key, "iTime", text, sizeof(text)))
            gSettings.iTime = atoi(text);
        ReadTextValue(key, "sDate", gSettings.sDate, sizeof(gSettings.sDate));
        if (ReadTextValue(key, "iDate", text, sizeof(text)))
            gSettings.iDate = atoi(text);
        if (ReadTextValue(key, "iFirstDayOfWeek", text, sizeof(text)))
            gSettings.iFirstDayOfWeek = atoi(text);
        RegCloseKey(key);
    }
    if (!gSettings.sDate[0]) {
        gSettings.iDate = GetProfileIntA("intl", "iDate", 1);
        // The size of 2 keeps one separator character plus the terminator, with "." when the
        // profile has none.
        GetProfileStringA("intl", "sDate", ".", gSettings.sDate, 2);
    }
}

// Clears the table first, so a missing resource, a wrongly sized one or a failed load leaves a
// zero count and an all-zero table. The count is the first four bytes read as a little-endian
// 32-bit number.
void LoadMonthPictureTable()
{
    gSettings.BuiltinPictureCount = 0;
    memset(gSettings.monthPictureTable, 0, sizeof(gSettings.monthPictureTable));
    HRSRC res = FindResourceA(gInstance, "C00X", "KALENDER");
    if (!res || SizeofResource(gInstance, res) != sizeof(gSettings.monthPictureTable))
        return;
    HGLOBAL data = LoadResource(gInstance, res);
    const BYTE* bytes = data ? (const BYTE*)LockResource(data) : nullptr;
    if (!bytes)
        return;
    memcpy(gSettings.monthPictureTable, bytes, sizeof(gSettings.monthPictureTable));
    gSettings.BuiltinPictureCount = (int)((DWORD)bytes[0] | ((DWORD)bytes[1] << 8) | ((DWORD)bytes[2] << 16) |
                                          ((DWORD)bytes[3] << 24));
}

// A PathCombineA failure yields an empty string; out must hold MAX_PATH bytes.
void JoinPath(const char* folder, const char* name, char* out)
{
    char joined[MAX_PATH];
    if (!PathCombineA(joined, folder, name))
        joined[0] = 0;
    lstrcpynA(out, joined, MAX_PATH);
}

// The data folder with the calendar's files and "online" folders in it; false
// when there is no application-data folder.
bool SetUpDataFolder()
{
    // When there is no data folder, the catalogue, themes and picture-database paths are left as
    // the caller set them.
    if (!FindDataFolder(gSettings.DataFolder))
        return false;
    JoinPath(gSettings.DataFolder, "onlinefotos.dat", gSettings.OnlineCatalogPath);
    JoinPath(gSettings.DataFolder, "onlinethemen.dat", gSettings.OnlineThemesPath);
    char online[MAX_PATH];
    JoinPath(gSettings.DataFolder, "online", online);
    CreateDirectoryA(online, nullptr);
    // Reuses the buffer, so online becomes online\thumbs. It is created after its parent because
    // CreateDirectoryA makes only one level, and a failure because it already exists is ignored.
    JoinPath(online, "thumbs", online);
    CreateDirectoryA(online, nullptr);
    JoinPath(gSettings.DataFolder, "bilder.dat", gSettings.PictureDbPath);
    return true;
}

// The critical section is a function-local static, initialised once on first use under C++ rules
// for local statics and never deleted, so LockSettings works even before LoadSettings runs.
CRITICAL_SECTION* SettingsLock()
{
    static CRITICAL_SECTION* lock = [] {
        static CRITICAL_SECTION section;
        InitializeCriticalSection(&section);
        return &section;
    }();
    return lock;
}

}  // namespace

void LockSettings()
{
    EnterCriticalSection(SettingsLock());
}

void UnlockSettings()
{
    LeaveCriticalSection(SettingsLock());
}

// The order matters. Defaults come first, then the registry, the regional values and the folder
// fallbacks that depend on DataFolder. All of it runs under the lock, so a thread copying a path
// never sees it half filled.
void LoadSettings()
{
    LockSettings();
    LoadMonthPictureTable();

    // kKeptAcrossLoads entries are not reset. On a reload where the registry lacks them, they keep
    // their in-memory values.
    for (const MainValue& v : kMainValues)
        if (v.group != kKeptAcrossLoads)
            SetDefault(v);
    gSettings.KalenderX = -1;
    gSettings.KalenderY = -1;
    gSettings.KalenderCentered = 1;
    SetCalendarFontDefaults(&gSettings.calendarFont);
    gSettings.helpFolder[0] = gSettings.defFolder[0] = gSettings.langFolder[0] = 0;
    gSettings.DataFolder[0] = gSettings.PictureDbPath[0] = 0;
    gSettings.OnlineCatalogPath[0] = gSettings.OnlineThemesPath[0] = 0;

    if (HKEY key = OpenSettingsKey(nullptr, KEY_READ)) {
        // The same Path value is read three times, once into each folder field.
        ReadTextValue(key, "Path", gSettings.helpFolder, MAX_PATH);
        ReadTextValue(key, "Path", gSettings.defFolder, MAX_PATH);
        ReadTextValue(key, "Path", gSettings.langFolder, MAX_PATH);
        // The sound values too: SaveSettings writes them back, also while
        // nothing else reads them.
        for (const MainValue& v : kMainValues)
            ReadMainValue(key, v);
        char text[MAX_PATH];
        // KalenderXY holds x, y and a centred flag as text. For example, "100, 50, 0" sets
        // position 100,50, not centred. A sum of 0 or less, as in "-1, -1, 1", keeps -1,-1 and
        // centred.
        if (ReadTextValue(key, "KalenderXY", text, sizeof(text))) {
            int values[3];
            ParseIntList(text, values, 3);
            if (values[0] + values[1] > 0) {
                gSettings.KalenderX = values[0];
                gSettings.KalenderY = values[1];
                gSettings.KalenderCentered = values[2] != 0;
            }
        }
        RegCloseKey(key);
    }

    ReadRegionalValues();

    // Without an installer's `Path`, the help file, "bilder.def" and the
    // language files come from the program file's folder.
    char moduleFolder[MAX_PATH];
    // One trailing backslash is stripped before the module folder is copied into the short
    // folders.
    lstrcpynA(moduleFolder, GetModuleDirectory(), MAX_PATH);
    size_t n = strlen(moduleFolder);
    if (n > 0 && moduleFolder[n - 1] == '\\')
        moduleFolder[n - 1] = 0;
    // A folder shorter than 3 characters, the empty string included, counts as missing.
    for (char* folder : {gSettings.helpFolder, gSettings.defFolder, gSettings.langFolder})
        if (strlen(folder) < 3)
            lstrcpynA(folder, moduleFolder, MAX_PATH);

    // The result is ignored; without a data folder, DataFolder stays empty for the fallbacks
    // below.
    SetUpDataFolder();

    // Rewrites the Run entry on every load while AutoStart is on, so it holds the program file's
    // current path.
    if (gSettings.AutoStart)
        SetAutoStart(1);

    // NotePath falls back to DataFolder, which ends in a backslash.
    if (strlen(gSettings.NotePath) < 3)
        lstrcpynA(gSettings.NotePath, gSettings.DataFolder, MAX_PATH);
    if (strlen(gSettings.AlarmFile) < 3)
        JoinPath(gSettings.DataFolder, "alarm.kvk", gSettings.AlarmFile);
    UnlockSettings();
}

// Resets the two sound values to the table's defaults (device -1, volume 100) and rereads only
// those; if the key cannot be opened they stay at the defaults.
void LoadSoundSettings()
{
    gSettings.SndDevice = -1;
    gSettings.SndVolume = 100;
    HKEY key = OpenSettingsKey(nullptr, KEY_READ);
    if (!key)
        return;
    for (const MainValue& v : kMainValues)
        if (v.group == kSoundGroup)
            ReadMainValue(key, v);
    RegCloseKey(key);
}

// Writes every entry marked saved, in table order, which leaves out the kLoadOnly ones.
// KalenderXY, Path and the regional values are not written here.
void SaveSettings()
{
    HKEY key = CreateSettingsKey(nullptr);
    if (!key)
        return;
    for (const MainValue& v : kMainValues)
        if (v.saved)
            WriteMainValue(key, v);
    RegCloseKey(key);
}

void SaveCalendarFont()
{
    SaveNamedValues(kFontValues, 4);
}

void SaveMonthCalendarRect()
{
    static const char* const names[] = {"xMonatPos", "yMonatPos", "wMonatPos", "hMonatPos"};
    SaveNamedValues(names, 4);
}

void SaveMoonPhaseFlag()
{
    static const char* const names[] = {"Mondphasen"};
    SaveNamedValues(names, 1);
}

void SaveLastPicture()
{
    static const char* const names[] = {"OldHour", "OldDay", "OldMonth", "OldPic"};
    SaveNamedValues(names, 4);
}

// Layouts above 1 are always stored uncentred. The flag is written as 0 or 1, which LoadSettings
// reads back as its third number.
void SaveCalendarPosition()
{
    if (gSettings.KalenderLayout > 1)
        gSettings.KalenderCentered = 0;
    HKEY key = CreateSettingsKey(nullptr);
    if (!key)
        return;
    char text[64];
    snprintf(text, sizeof(text), "%d, %d, %d", gSettings.KalenderX, gSettings.KalenderY,
             gSettings.KalenderCentered ? 1 : 0);
    WriteTextValue(key, "KalenderXY", text);
    RegCloseKey(key);
}

// Memory is updated before the key is opened, so gSettings holds the new version even when the
// write cannot happen.
void SaveDatabaseVersion()
{
    lstrcpynA(gSettings.Version, DB_VERSION_TEXT, sizeof(gSettings.Version));
    gSettings.dbver = DB_VERSION;
    HKEY key = CreateSettingsKey(nullptr);
    if (!key)
        return;
    WriteTextValue(key, "Version", gSettings.Version);
    WriteDwordValue(key, "dbver", DB_VERSION);
    RegCloseKey(key);
}

// Deletes values instead of writing defaults, so the next LoadSettings falls back to the defaults;
// a key that cannot be opened is skipped.
void ResetSettings()
{
    if (HKEY key = OpenSettingsKey(nullptr, KEY_ALL_ACCESS)) {
        for (const char* name : kResetMainValues)
            RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
    if (HKEY key = OpenSettingsKey("Notiz", KEY_ALL_ACCESS)) {
        for (const char* name : kFontValues)
            RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
    if (HKEY key = OpenSettingsKey("Hotkeys", KEY_ALL_ACCESS)) {
        for (int i = 0; i < HOTKEY_COUNT; i++) {
            char name[16];
            for (char kind : {'m', 'v', 'a'}) {
                // The names run hk00m, hk00v, hk00a and so on up to hk04a for the five hotkeys.
                snprintf(name, sizeof(name), "hk%02d%c", i, kind);
                RegDeleteValueA(key, name);
            }
        }
        RegCloseKey(key);
    }
}

// Turning auto-start on creates the Run key if needed. Turning it off only opens the key, so a
// missing key means there is nothing to delete.
void SetAutoStart(int on)
{
    HKEY key = nullptr;
    LONG opened = on ? RegCreateKeyExA(HKEY_CURRENT_USER, RUN_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
                     : RegOpenKeyExA(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_ALL_ACCESS, &key);
    if (opened != ERROR_SUCCESS)
        return;
    if (on) {
        // Quoted: unquoted, a path with blanks could start another program.
        char path[MAX_PATH];
        DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
        // A return of MAX_PATH means the path was cut short, so nothing is written.
        if (n > 0 && n < MAX_PATH) {
            // MAX_PATH + 2 holds the longest accepted path of 259 characters, the two quotes and
            // the terminator.
            char value[MAX_PATH + 2];
            snprintf(value, sizeof(value), "\"%s\"", path);
            WriteTextValue(key, RUN_VALUE, value);
        }
    } else {
        RegDeleteValueA(key, RUN_VALUE);
    }
    RegCloseKey(key);
}

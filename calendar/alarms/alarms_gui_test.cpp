// Appointments in-process: the due check with the notice answered through its
// seam and the clock set through the program's clock seam, the three actions,
// and the editor (dialog 103 from bin/vesko.exe loaded as a data file) driven
// through its messages. The appointment file lies in a folder of each test.
#include "alarms/alarms.h"
#include "alarms/alarm_res.h"
#include "alarms/alarm_state.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio_api.h"
#include "audio/audio_codes.h"
#include "base/app.h"
#include "base/seams.h"
#include "settings/settings.h"
#include "sound/sound.h"
#include "sound/sound_binding.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

typedef std::vector<uint8_t> Bytes;
using vt::ReadText;
using vt::WindowsPath;

// The program image, loaded as a data file, whose dialogs 102 and 103 the editor tests create
// through gInstance.
HMODULE gProgram = nullptr;

struct Box {
    std::string text, caption;
    UINT flags;
};
// Every message box the code under test shows, caught instead of displayed; cleared in SetUp.
std::vector<Box> gBoxes;

// Answers IDOK at once, so no box blocks a test.
int CatchBox(HWND, const char* text, const char* caption, UINT flags)
{
    gBoxes.push_back({text ? text : "", caption ? caption : "", flags});
    return IDOK;
}

// The notices the seam was asked to answer, by record name, and what it does.
std::vector<std::string> gNotices;
// A test's answer to each notice; when empty, AnswerNotice answers OK.
std::function<int(int index)> gAnswer;

// Installed as gAlarmSeams.answerNotice; the name is taken before the answer runs, so the list
// keeps the order of notices even when an answer reloads or re-sorts the records.
int AnswerNotice(int index)
{
    gNotices.push_back(gAlarms[index].name);
    return gAnswer ? gAnswer(index) : IDC_NOTICE_OK;
}

// Dated 10.12.2026, the day SetClock sets, so a once-only record is for today.
AlarmRecord Alarm(const char* name, int kind, int hour, int minute, int action = ALARM_NOTICE)
{
    AlarmRecord r;
    memset(&r, 0, sizeof(r));
    lstrcpynA(r.name, name, sizeof(r.name));
    r.repeatKind = (uint16_t)kind;
    r.day = 10;
    r.month = 12;
    r.year = 2026;
    r.hour = (uint16_t)hour;
    r.minute = (uint16_t)minute;
    r.action = (uint16_t)action;
    return r;
}

// The file's form: each record encoded into ALARM_RECORD_SIZE bytes, one after another.
Bytes Encoded(const std::vector<AlarmRecord>& records)
{
    Bytes all;
    for (const AlarmRecord& r : records) {
        uint8_t b[ALARM_RECORD_SIZE];
        EncodeAlarmRecord(&r, b);
        all.insert(all.end(), b, b + ALARM_RECORD_SIZE);
    }
    return all;
}

// Trailing bytes short of a whole record are ignored.
std::vector<AlarmRecord> Decoded(const Bytes& bytes)
{
    std::vector<AlarmRecord> records;
    for (size_t at = 0; at + ALARM_RECORD_SIZE <= bytes.size(); at += ALARM_RECORD_SIZE) {
        AlarmRecord r;
        DecodeAlarmRecord(bytes.data() + at, ALARM_RECORD_SIZE, &r);
        records.push_back(r);
    }
    return records;
}

// Sets the program's clock to 2026-12-10 (a Thursday) at hh:mm:05.
void SetClock(int hour, int minute)
{
    SYSTEMTIME t{};
    t.wYear = 2026, t.wMonth = 12, t.wDay = 10, t.wHour = (WORD)hour, t.wMinute = (WORD)minute, t.wSecond = 5;
    SetClockStart(&t);
}

class Alarms : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&init);
        // As a data file only its resources are used; no code of the program runs.
        gProgram = LoadLibraryExA(vt::BuildPath("bin/vesko.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }

    void SetUp() override
    {
        ASSERT_NE(gProgram, nullptr) << "bin/vesko.exe cannot be loaded as a data file";
        // Pointing gInstance at the program lets CreateDialogParamA and DialogBoxParamA find
        // dialog 103.
        gInstance = gProgram;
        // A folder per test and process, removed first so files left from an earlier run count for
        // nothing.
        folder_ = WindowsPath(vt::BuildPath("alarms_" + vt::TestName() + "_" + std::to_string(GetCurrentProcessId())));
        vt::DeleteFolderTree(folder_);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        file_ = folder_ + "\\alarm.kvk";
        // The appointment file and data folder lie in the test's folder; snooze 0, auto-delete off
        // and no sound library are the defaults a test changes.
        lstrcpynA(gSettings.AlarmFile, file_.c_str(), MAX_PATH);
        lstrcpynA(gSettings.DataFolder, (folder_ + "\\").c_str(), MAX_PATH);
        gSettings.Snooze = 0;
        gAlarmAutoDelete = 0;
        gSoundLoaded = 0;
        gBoxes.clear();
        gMessageBoxSink = CatchBox;
        gNotices.clear();
        gAnswer = nullptr;
        // The notice goes through the seam, and the forgotten check minute lets a test's first
        // CheckAlarmsDue run even in a minute an earlier test checked.
        gAlarmSeams.answerNotice = AnswerNotice;
        ResetAlarmCheckMinute();
        SetClock(9, 0);
    }

    void TearDown() override
    {
        if (editor_)
            DestroyWindow(editor_);
        editor_ = nullptr;
        CloseSound();
        gSoundLoaded = 0;
        gMessageBoxSink = nullptr;
        gOpenFileNameSink = nullptr;
        ResetAlarmSeams();
        SetClockStart(nullptr);
        // An empty path cannot be opened, which leaves no appointments for the next test.
        LoadAlarmFile("");
        SetEnvironmentVariableA("VESKO_FAKE_AUDIO_LOG", nullptr);
        SetEnvironmentVariableA("VESKO_MARKER_OUT", nullptr);
        // A failed test keeps its folder for inspection.
        if (!HasFailure())
            vt::DeleteFolderTree(folder_);
    }

    // Writes the file, loads it through the setting (nullptr) and asserts every record was kept,
    // which holds with auto-delete off.
    void Write(const std::vector<AlarmRecord>& records)
    {
        ASSERT_TRUE(vt::WriteFileBytes(file_, Encoded(records)));
        LoadAlarmFile(nullptr);
        ASSERT_EQ(gAlarmCount, (int)records.size());
    }

    Bytes File()
    {
        Bytes b;
        vt::ReadFileBytes(file_, &b);
        return b;
    }

    // Case-insensitive lookup through FindAlarmByName; nullptr when no record has the name.
    const AlarmRecord* Find(const char* name)
    {
        int i = FindAlarmByName(gAlarms, gAlarmCount, name);
        return i >= 0 ? &gAlarms[i] : nullptr;
    }

    // The fake audio DLL of calendar/sound/fixtures.sh, recording its calls.
    void LoadFakeSound()
    {
        audioLog_ = folder_ + "\\audio.txt";
        SetEnvironmentVariableA("VESKO_FAKE_AUDIO_LOG", audioLog_.c_str());
        Bytes dll;
        ASSERT_TRUE(vt::ReadFileBytes(vt::FixturePath("fake_audio.dll"), &dll));
        // The fake DLL's bytes are loaded into the sound layer; gSoundLoaded must be set by hand,
        // as SetUp clears it.
        ASSERT_NE(LoadSoundLibraryFromBytes(dll.data(), (DWORD)dll.size()), 0);
        gSoundLoaded = 1;
        // Deleting the log drops the calls made while loading, so AudioCalls shows only later
        // ones.
        DeleteFileA(audioLog_.c_str());
    }

    // Reads and deletes the log, so each call returns only what happened since the previous one.
    std::string AudioCalls()
    {
        std::string calls = ReadText(audioLog_);
        DeleteFileA(audioLog_.c_str());
        return calls;
    }

    // --- the editor ---

    void OpenEditor()
    {
        // Modeless, so the test can drive the editor with messages while its window lives.
        editor_ = CreateDialogParamA(gInstance, MAKEINTRESOURCEA(IDD_ALARMEDITOR), nullptr, AlarmEditorDialogProc, 0);
        ASSERT_NE(editor_, nullptr);
        ShowWindow(editor_, SW_SHOW);
    }

    // Ends the editor as the modal loop would: the command, then the window goes.
    void CloseEditor(int id)
    {
        SendMessageA(editor_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(editor_, id));
        DestroyWindow(editor_);
        editor_ = nullptr;
    }

    void Click(int id)
    {
        SendMessageA(editor_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(editor_, id));
    }

    void Choose(int id, int index)
    {
        // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent as a choice by mouse would.
        SendDlgItemMessageA(editor_, id, CB_SETCURSEL, index, 0);
        SendMessageA(editor_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)GetDlgItem(editor_, id));
    }

    // As typed: a multi-line edit reports no change for WM_SETTEXT.
    void Type(int id, const char* text)
    {
        SendDlgItemMessageA(editor_, id, EM_SETSEL, 0, -1);
        SendDlgItemMessageA(editor_, id, EM_REPLACESEL, TRUE, (LPARAM)text);
    }

    int Selection(int id) { return (int)SendDlgItemMessageA(editor_, id, CB_GETCURSEL, 0, 0); }
    bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(editor_, id)) != 0; }

    std::string Text(int id)
    {
        // Longer texts come back cut to the buffer.
        char text[512] = "";
        GetDlgItemTextA(editor_, id, text, sizeof(text));
        return text;
    }

    std::string folder_, file_, audioLog_;
    HWND editor_ = nullptr;
};

// --- due check and notice ---

TEST_F(Alarms, SnoozeBringsTheNoticeBackThatManyNewMinutesLater)
{
    // Snooze 5, and the first answer snoozes while later ones press OK; 09:59 is not yet due,
    // while 10:00 opens the first notice, writes snoozeLeft 5 and clears the mark. Minutes 10:01
    // to 10:04 count four steps, 10:05 is the fifth and fires, and the OK then marks the day, so
    // 10:06 stays quiet.
    gSettings.Snooze = 5;
    Write({Alarm("Tee", ALARM_DAILY, 10, 0)});
    int answers = 0;
    gAnswer = [&](int) { return ++answers == 1 ? IDC_NOTICE_SNOOZE : IDC_NOTICE_OK; };
    SetClock(9, 59);
    CheckAlarmsDue(nullptr);
    EXPECT_TRUE(gNotices.empty());
    SetClock(10, 0);
    CheckAlarmsDue(nullptr);
    ASSERT_EQ(gNotices.size(), 1u);
    EXPECT_EQ(gAlarms[0].snoozeLeft, 5);
    EXPECT_EQ(gAlarms[0].lastFiredDay, 0);
    EXPECT_EQ(Decoded(File())[0].snoozeLeft, 5) << "the snooze is written";
    for (int minute = 1; minute <= 4; minute++) {
        SetClock(10, minute);
        CheckAlarmsDue(nullptr);
        CheckAlarmsDue(nullptr);   // a second tick in the same minute counts nothing
        EXPECT_EQ(gNotices.size(), 1u) << minute;
    }
    SetClock(10, 5);
    CheckAlarmsDue(nullptr);
    EXPECT_EQ(gNotices.size(), 2u);
    EXPECT_EQ(gAlarms[0].snoozeLeft, 0);
    SetClock(10, 6);
    CheckAlarmsDue(nullptr);
    EXPECT_EQ(gNotices.size(), 2u) << "fired today";
}

TEST_F(Alarms, TwoRecordsDueInOneMinuteFireInFileOrderAndTheFileIsWrittenOnce)
{
    // Both are past due at 10:00; the notices follow the file's order, while the answer checks
    // that the file is unchanged until the pass ends. The one save sorts by name: Apfel first and
    // off, Zeitung marked with day 344 (334 + 10).
    Write({Alarm("Zeitung", ALARM_DAILY, 9, 30), Alarm("Apfel", ALARM_ONCE, 9, 45)});
    Bytes before = File();
    gAnswer = [&](int) {
        EXPECT_TRUE(File() == before) << "written before the pass ended";
        return IDC_NOTICE_OK;
    };
    SetClock(10, 0);
    CheckAlarmsDue(nullptr);
    EXPECT_EQ(gNotices, (std::vector<std::string>{"Zeitung", "Apfel"}));
    std::vector<AlarmRecord> saved = Decoded(File());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_STREQ(saved[0].name, "Apfel");
    EXPECT_EQ(saved[0].repeatKind, ALARM_OFF);
    EXPECT_EQ(saved[1].lastFiredDay, 344);

    // One save per pass: held open, the file takes none, and the user is told once.
    Write({Alarm("Zeitung", ALARM_DAILY, 9, 30), Alarm("Apfel", ALARM_ONCE, 9, 45)});
    gNotices.clear();
    gAnswer = nullptr;
    before = File();
    // Opened with share mode 0, the file refuses the save: both notices still open, one box tells
    // of the failure, and the bytes stay as they were.
    HANDLE held = CreateFileA(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    SetClock(10, 1);
    CheckAlarmsDue(nullptr);
    CloseHandle(held);
    EXPECT_EQ(gNotices.size(), 2u);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, "Fehler beim Speichern der Termin-Datei!");
    EXPECT_TRUE(File() == before);
}

TEST_F(Alarms, WhileANoticeIsOpenNoOtherOpensAndTheNextFiresAtTheFirstNewMinuteAfterOk)
{
    Write({Alarm("Anruf", ALARM_DAILY, 10, 0), Alarm("Bus", ALARM_DAILY, 10, 2)});
    // Inside the first notice a nested check at 10:02 must neither open "Bus" nor mark it, and
    // dialog 103 must refuse with IDCANCEL without setting gAlarmEditing.
    gAnswer = [&](int) {
        if (gNotices.size() == 1) {
            // The notice's loop still runs the main dialog's timer.
            SetClock(10, 2);
            CheckAlarmsDue(nullptr);
            EXPECT_EQ(gNotices.size(), 1u) << "a second notice opened over the first";
            EXPECT_EQ(Find("Bus")->lastFiredDay, 0);
            // Nor does the editor open over it.
            EXPECT_EQ(DialogBoxParamA(gInstance, MAKEINTRESOURCEA(IDD_ALARMEDITOR), nullptr, AlarmEditorDialogProc, 0),
                      IDCANCEL);
            EXPECT_EQ(gAlarmEditing, 0);
        }
        return IDC_NOTICE_OK;
    };
    SetClock(10, 0);
    CheckAlarmsDue(nullptr);
    EXPECT_EQ(gNotices, (std::vector<std::string>{"Anruf"}));
    // After OK the check at 10:02 still fires "Bus", so the nested check in that minute did not
    // use it up.
    SetClock(10, 2);
    CheckAlarmsDue(nullptr);
    EXPECT_EQ(gNotices, (std::vector<std::string>{"Anruf", "Bus"}));
}

TEST_F(Alarms, ANoticeThatReloadsOrResortsTheFileMakesOkActOnItsOwnRecord)
{
    // During the first notice, "Zulu", first in the file, is moved: a save re-sorts the array to
    // Alpha, Mike, Zulu, or a reload brings another order. OK must still turn "Zulu" off, found by
    // name, and leave the others; "Mike", also due at 10:00, waits for 10:01 because the pass ends
    // once the array has changed.
    const struct {
        const char* what;
        std::function<void()> meanwhile;
    } cases[] = {
        {"re-sorted by a save", [] { SaveAlarmFile(nullptr); }},
        {"reloaded in another order",
         [this] {
             ASSERT_TRUE(vt::WriteFileBytes(file_, Encoded({Alarm("Alpha", ALARM_ONCE, 11, 0),
                                                            Alarm("Mike", ALARM_DAILY, 10, 0),
                                                            Alarm("Zulu", ALARM_ONCE, 10, 0)})));
             LoadAlarmFile(nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case fires at 10:00 again, so the check minute and the notice list start afresh.
        ResetAlarmCheckMinute();
        gNotices.clear();
        Write({Alarm("Zulu", ALARM_ONCE, 10, 0), Alarm("Alpha", ALARM_ONCE, 11, 0), Alarm("Mike", ALARM_DAILY, 10, 0)});
        gAnswer = [&](int) {
            if (gNotices.size() == 1)
                c.meanwhile();
            return IDC_NOTICE_OK;
        };
        SetClock(10, 0);
        CheckAlarmsDue(nullptr);
        EXPECT_EQ(gNotices, (std::vector<std::string>{"Zulu"})) << "the pass ends with the changed array";
        ASSERT_NE(Find("Zulu"), nullptr);
        EXPECT_EQ(Find("Zulu")->repeatKind, ALARM_OFF);
        EXPECT_EQ(Find("Alpha")->repeatKind, ALARM_ONCE);
        EXPECT_EQ(Find("Mike")->repeatKind, ALARM_DAILY);
        std::vector<AlarmRecord> saved = Decoded(File());
        ASSERT_EQ(saved.size(), 3u);
        EXPECT_STREQ(saved[2].name, "Zulu");
        EXPECT_EQ(saved[2].repeatKind, ALARM_OFF);
        EXPECT_EQ(saved[0].repeatKind, ALARM_ONCE);

        SetClock(10, 1);
        CheckAlarmsDue(nullptr);
        EXPECT_EQ(gNotices, (std::vector<std::string>{"Zulu", "Mike"}));
    }
}

// --- actions ---

TEST_F(Alarms, AProgramActionStartsTheProgramWithItsArguments)
{
    // The marker program lies in a folder with a space, so the path is quoted and followed by two
    // arguments; the test waits up to 10000 ms for the output to name marker.exe and end with " a
    // b".
    std::string marker = WindowsPath(vt::FixturePath("alarm folder/marker.exe"));
    ASSERT_NE(GetFileAttributesA(marker.c_str()), INVALID_FILE_ATTRIBUTES) << marker;
    std::string out = folder_ + "\\marker.txt";
    SetEnvironmentVariableA("VESKO_MARKER_OUT", out.c_str());
    AlarmRecord r = Alarm("Start", ALARM_ONCE, 10, 0, ALARM_PROGRAM);
    lstrcpynA(r.path, ("\"" + marker + "\" a b").c_str(), sizeof(r.path));
    Write({r});
    // The action returns 1 and turns the once-only record off at once, not when the program ends.
    EXPECT_EQ(RunAlarmAction(nullptr, 0, 0), 1);
    EXPECT_EQ(gAlarms[0].repeatKind, ALARM_OFF) << "off at once";
    ASSERT_TRUE(vt::WaitFor([&] { return ReadText(out).find("marker.exe") != std::string::npos; }, 10000));
    std::string line = ReadText(out);
    ASSERT_GE(line.size(), 4u);
    EXPECT_EQ(line.substr(line.size() - 4), " a b") << line;
}

TEST_F(Alarms, AOnceOnlySoundTurnsOffAtOnceAndLeavesItsStreamPlaying)
{
    // The real sound library: after the action the current stream is reported playing by
    // BASS_ChannelIsActive taken from the loaded module.
    ASSERT_NE(LoadSoundLibrary(), 0);
    gSoundLoaded = 1;
    AlarmRecord r = Alarm("Gong", ALARM_ONCE, 10, 0, ALARM_SOUND);
    lstrcpynA(r.path, WindowsPath(vt::FixturePath("audio/sine44s.wav")).c_str(), sizeof(r.path));
    Write({r});
    EXPECT_EQ(RunAlarmAction(nullptr, 0, 0), 1);
    EXPECT_EQ(gAlarms[0].repeatKind, ALARM_OFF);
    DWORD stream = GetCurrentSoundStream();
    ASSERT_NE(stream, 0u);
    auto active = (BASS_ChannelIsActive_t)(void*)GetProcAddress(GetSoundModule(), "BASS_ChannelIsActive");
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active(stream), AUDIO_ACTIVE_PLAYING);
}

TEST_F(Alarms, ASoundWithoutTheLibraryOrWithAPathOfTwoCharactersDoesNothing)
{
    LoadFakeSound();
    // In each case the record still turns off; only a loaded library and a path longer than two
    // characters reach StreamCreateFile, and the fake DLL needs no real file for "a.b".
    const struct {
        const char* what;
        int loaded;
        const char* path;
        bool plays;
    } cases[] = {
        {"no library", 0, "C:\\ton.wav", false},
        {"two characters", 1, "ab", false},
        {"three characters", 1, "a.b", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gSoundLoaded = c.loaded;
        AlarmRecord r = Alarm("Ton", ALARM_ONCE, 10, 0, ALARM_SOUND);
        lstrcpynA(r.path, c.path, sizeof(r.path));
        Write({r});
        EXPECT_EQ(RunAlarmAction(nullptr, 0, 0), 1);
        EXPECT_EQ(gAlarms[0].repeatKind, ALARM_OFF);
        EXPECT_EQ(AudioCalls().find("StreamCreateFile") != std::string::npos, c.plays);
    }
}

// --- editor ---

TEST_F(Alarms, NewGivesTheFirstFreeNameAndTheNextHourButNotFrom127Records)
{
    // With no records the name combo and Delete are disabled and New is enabled. New at 22:40 and
    // again at 23:40 both give 23:00, as the hour is held at 23. The year combo's index is year
    // minus 2001, and its 36 entries run 2001 to 2036.
    Write({});
    SetClock(22, 40);
    OpenEditor();
    EXPECT_FALSE(Enabled(IDC_ALARM_NAME));
    EXPECT_FALSE(Enabled(IDC_ALARM_DELETE));
    EXPECT_TRUE(Enabled(IDC_ALARM_NEW));
    Click(IDC_ALARM_NEW);
    SetClock(23, 40);
    Click(IDC_ALARM_NEW);
    ASSERT_EQ(gAlarmCount, 2);
    EXPECT_STREQ(gAlarms[0].name, "(neu)");
    EXPECT_STREQ(gAlarms[1].name, "(neu 2)");
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(gAlarms[i].repeatKind, ALARM_ONCE);
        EXPECT_EQ(gAlarms[i].hour, 23);
        EXPECT_EQ(gAlarms[i].minute, 0);
        EXPECT_EQ(gAlarms[i].day, 10);
    }
    EXPECT_EQ(Text(IDC_ALARM_NAME), "(neu 2)");
    EXPECT_EQ(Selection(IDC_ALARM_HOUR), 23);
    EXPECT_EQ(Selection(IDC_ALARM_YEAR), 2026 - 2001);
    EXPECT_EQ(SendDlgItemMessageA(editor_, IDC_ALARM_YEAR, CB_GETCOUNT, 0, 0), 2036 - 2001 + 1);
    CloseEditor(IDCANCEL);

    // From 126 records one New makes 127; New is then disabled and a further click adds nothing.
    std::vector<AlarmRecord> many;
    for (int i = 0; i < 126; i++) {
        char name[16];
        snprintf(name, sizeof(name), "T%03d", i);
        many.push_back(Alarm(name, ALARM_DAILY, 8, 0));
    }
    Write(many);
    OpenEditor();
    EXPECT_TRUE(Enabled(IDC_ALARM_NEW));
    Click(IDC_ALARM_NEW);
    EXPECT_EQ(gAlarmCount, 127);
    EXPECT_FALSE(Enabled(IDC_ALARM_NEW));
    Click(IDC_ALARM_NEW);
    EXPECT_EQ(gAlarmCount, 127);
}

// The day combo's index is day minus 1, so 31 shows as 30; choosing February (index 1) lowers the
// day to 28 in 2027 and 29 in 2028, moves the combo with it and clears the mark of 31.
TEST_F(Alarms, AYearlyJanuary31MovedToFebruaryGetsTheMonthsLastDay)
{
    for (int year : {2027, 2028}) {
        AlarmRecord r = Alarm("Termin", ALARM_YEARLY, 8, 0);
        r.day = 31, r.month = 1, r.year = (uint16_t)year;
        r.lastFiredDay = 31;
        Write({r});
        OpenEditor();
        EXPECT_EQ(Selection(IDC_ALARM_DAY), 30);
        Choose(IDC_ALARM_MONTH, 1);
        int last = year == 2028 ? 29 : 28;
        EXPECT_EQ(gAlarms[0].day, last) << year;
        EXPECT_EQ(gAlarms[0].month, 2);
        EXPECT_EQ(Selection(IDC_ALARM_DAY), last - 1) << year;
        EXPECT_EQ(gAlarms[0].lastFiredDay, 0) << "an edit clears the mark";
        CloseEditor(IDCANCEL);
    }
}

// The kind and action combos' indexes equal the stored values. Hour, minute, action and note
// follow every kind but off; path and browse follow sound and program; Test every action but the
// first; and only sound names its path "MP3-Datei:". A locked record keeps the name combo and
// Test, disables all else and hides IDC_ALARM_LOCKED.
TEST_F(Alarms, TheEditorEnablesItsControlsByKindActionAndLock)
{
    Write({Alarm("Offen", ALARM_OFF, 8, 0, ALARM_NOTHING)});
    OpenEditor();
    // day month year hour path test; "Art" and Delete stay enabled.
    const struct {
        int kind;
        bool day, month, year, hour;
    } kinds[] = {{0, false, false, false, false}, {1, true, true, true, true}, {2, false, false, false, true},
                 {3, true, false, false, true},   {4, true, true, false, true}};
    for (const auto& k : kinds) {
        Choose(IDC_ALARM_KIND, k.kind);
        EXPECT_EQ(gAlarms[0].repeatKind, k.kind);
        EXPECT_EQ(Enabled(IDC_ALARM_DAY), k.day) << k.kind;
        EXPECT_EQ(Enabled(IDC_ALARM_MONTH), k.month) << k.kind;
        EXPECT_EQ(Enabled(IDC_ALARM_YEAR), k.year) << k.kind;
        for (int id : {IDC_ALARM_HOUR, IDC_ALARM_MINUTE, IDC_ALARM_ACTION, IDC_ALARM_NOTE})
            EXPECT_EQ(Enabled(id), k.hour) << k.kind << " control " << id;
        EXPECT_TRUE(Enabled(IDC_ALARM_KIND));
        EXPECT_TRUE(Enabled(IDC_ALARM_DELETE));
    }
    const struct {
        int action;
        bool path, test;
        const char* label;
    } actions[] = {{0, false, false, "Programm:"},
                   {1, false, true, "Programm:"},
                   {2, true, true, "MP3-Datei:"},
                   {3, true, true, "Programm:"}};
    for (const auto& a : actions) {
        Choose(IDC_ALARM_ACTION, a.action);
        EXPECT_EQ(gAlarms[0].action, a.action);
        EXPECT_EQ(Enabled(IDC_ALARM_PATH), a.path) << a.action;
        EXPECT_EQ(Enabled(IDC_ALARM_BROWSE), a.path) << a.action;
        EXPECT_EQ(Enabled(IDC_ALARM_TEST), a.test) << a.action;
        EXPECT_EQ(Text(IDC_ALARM_PATHLABEL), a.label) << a.action;
    }
    CloseEditor(IDCANCEL);

    AlarmRecord locked = Alarm("Fest", ALARM_ONCE, 8, 0, ALARM_SOUND);
    locked.locked = 1;
    Write({locked});
    OpenEditor();
    EXPECT_TRUE(Enabled(IDC_ALARM_NAME));
    for (int id : {IDC_ALARM_KIND, IDC_ALARM_DELETE, IDC_ALARM_DAY, IDC_ALARM_MONTH, IDC_ALARM_YEAR, IDC_ALARM_HOUR,
                   IDC_ALARM_MINUTE, IDC_ALARM_ACTION, IDC_ALARM_NOTE, IDC_ALARM_PATH, IDC_ALARM_BROWSE})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(IDC_ALARM_TEST));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(editor_, IDC_ALARM_LOCKED)));
    CloseEditor(IDCANCEL);
}

std::string gOpenAnswer;
std::string gOpenFilter;

// Stands in for the open-file dialog: keeps the filter's first string (std::string stops at its
// first null) and returns the chosen path, as if a file had been picked.
BOOL AnswerOpenFile(OPENFILENAMEA* request)
{
    gOpenFilter = request->lpstrFilter ? request->lpstrFilter : "";
    lstrcpynA(request->lpstrFile, gOpenAnswer.c_str(), request->nMaxFile);
    return TRUE;
}

// Browse writes the chosen path into the edit and the record. Test turns the button into "S&top"
// and opens a stream on the path without touching the mark; a second press restores "&Test" and
// slides the current stream's attribute down instead of opening another.
TEST_F(Alarms, BrowseFillsThePathAndTestPlaysUntilItIsPressedAgain)
{
    LoadFakeSound();
    Write({Alarm("Musik", ALARM_DAILY, 8, 0, ALARM_SOUND)});
    gOpenAnswer = "C:\\Musik\\gong.mp3";
    gOpenFileNameSink = AnswerOpenFile;
    OpenEditor();
    Click(IDC_ALARM_BROWSE);
    EXPECT_EQ(gOpenFilter, "Sound-Dateien (*.mp3)");
    EXPECT_EQ(Text(IDC_ALARM_PATH), "C:\\Musik\\gong.mp3");
    EXPECT_STREQ(gAlarms[0].path, "C:\\Musik\\gong.mp3");

    AudioCalls();
    Click(IDC_ALARM_TEST);
    EXPECT_EQ(Text(IDC_ALARM_TEST), "S&top");
    std::string calls = AudioCalls();
    EXPECT_NE(calls.find("StreamCreateFile(0, C:\\Musik\\gong.mp3"), std::string::npos) << calls;
    EXPECT_EQ(gAlarms[0].lastFiredDay, 0) << "a test leaves the record as it was";
    char fade[64];
    snprintf(fade, sizeof(fade), "ChannelSlideAttribute(%lu, 2, 0.00", (unsigned long)GetCurrentSoundStream());
    Click(IDC_ALARM_TEST);
    EXPECT_EQ(Text(IDC_ALARM_TEST), "&Test");
    calls = AudioCalls();
    EXPECT_NE(calls.find(fade), std::string::npos) << calls;
    EXPECT_EQ(calls.find("StreamCreateFile"), std::string::npos) << "the second press plays nothing";
    CloseEditor(IDCANCEL);
}

// Cancel drops the kind change, the note, the new record and the deletion: the file keeps its
// bytes, two records remain and gAlarmEditing is back to 0. Then OK after editing "a" writes both
// records sorted by name, with minute 30 and the note, and shows no box.
TEST_F(Alarms, CancelLeavesTheFileAsItWasAndOkWritesItSorted)
{
    Write({Alarm("b", ALARM_DAILY, 8, 0), Alarm("a", ALARM_DAILY, 9, 0)});
    Bytes before = File();
    OpenEditor();
    Choose(IDC_ALARM_KIND, ALARM_MONTHLY);
    // The byte 0xE4 goes in and comes back unchanged in the record's note.
    Type(IDC_ALARM_NOTE, "ge\xE4ndert");
    EXPECT_STREQ(gAlarms[0].note, "ge\xE4ndert");
    Click(IDC_ALARM_NEW);
    Click(IDC_ALARM_DELETE);
    CloseEditor(IDCANCEL);
    EXPECT_TRUE(File() == before);
    ASSERT_EQ(gAlarmCount, 2);
    EXPECT_EQ(gAlarms[0].repeatKind, ALARM_DAILY) << "the edits are dropped";
    EXPECT_EQ(gAlarmEditing, 0);

    OpenEditor();
    Choose(IDC_ALARM_NAME, 1);
    EXPECT_EQ(Text(IDC_ALARM_NAME), "a");
    Choose(IDC_ALARM_MINUTE, 30);
    Type(IDC_ALARM_NOTE, "Notiz");
    CloseEditor(IDOK);
    std::vector<AlarmRecord> saved = Decoded(File());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_STREQ(saved[0].name, "a");
    EXPECT_EQ(saved[0].minute, 30);
    EXPECT_STREQ(saved[0].note, "Notiz");
    EXPECT_STREQ(saved[1].name, "b");
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(Alarms, TheEditorAsAPersonSeesIt)
{
    AlarmRecord r = Alarm("Zahnarzt", ALARM_ONCE, 10, 0, ALARM_SOUND);
    lstrcpynA(r.path, "C:\\Musik\\gong.mp3", sizeof(r.path));
    lstrcpynA(r.note, "Kontrolle, Bonusheft mitnehmen", sizeof(r.note));
    Write({r, Alarm("Zeitung", ALARM_DAILY, 7, 30)});
    OpenEditor();
    // Topmost at 20,20, and 300 ms to paint, before the screenshot; then the combos show the kind
    // and action text, and the caption begins with a space.
    SetWindowPos(editor_, HWND_TOPMOST, 20, 20, 0, 0, SWP_NOSIZE);
    UpdateWindow(editor_);
    Sleep(300);
    vt::Pnm shot;
    EXPECT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/alarm_editor.png"), &shot));
    EXPECT_EQ(Text(IDC_ALARM_KIND), "einmalig");
    EXPECT_EQ(Text(IDC_ALARM_ACTION), "Sound abspielen");
    char caption[64];
    GetWindowTextA(editor_, caption, sizeof(caption));
    EXPECT_STREQ(caption, " Wecker");
    CloseEditor(IDCANCEL);
}

}  // namespace
